/*
 * Packs slot headers into fixed 103-byte records at 103 × slot inside a byte span, as
 * little-endian words, and reads them back. SaveSlotTable does not own the bytes. Every access
 * goes through Header, so a short span or a slot past 300 reads as an empty header and writes
 * nothing. Two 16-bit pointers sit right after the 301 records. RemoveSlot shifts a group down and
 * keeps the continue pointer on its save through ContinueTarget. OfStoredState matches a state
 * against the headers those pointers name.
 */
#include "script/save/SaveSlotTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "script/FlagBuffer.h"

namespace {

void PutU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetU16(const uint8_t* at)
{
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

SaveSlotHeader SaveSlotHeader::OfState(const FlagBuffer& state)
{
    SaveSlotHeader header;
    header.Used = 1;
    // Each game field is cut to 16 bits, as the packed header stores it.
    header.GameDate = static_cast<uint16_t>(state.GameDate());
    header.Weekday = static_cast<uint16_t>(state.Weekday());
    header.GameTime = static_cast<uint16_t>(state.GameTime());
    header.Money = static_cast<uint16_t>(state.Money());
    return header;
}

SaveSlotHeader SaveSlotHeader::OfStoredState(uint32_t slot, FlagBuffer& state)
{
    const SaveSlotHeader fields = OfState(state);
    // A slot outside 1-300, or a state whose bytes cannot hold the table, falls back to the fields
    // alone.
    if (slot < SLOT_FIRST || slot > SLOT_LAST || state.Bytes.size() < SLOT_TABLE_SIZE)
        return fields;
    const SaveSlotTable table(state.Bytes);
    const int32_t group = SlotGroupOf(slot);
    const uint16_t last_saved = table.GetLastSaved();
    const uint16_t continued = table.GetContinue();
    // The pointer the save used for this group is tried first, and the other one after it.
    for (const uint16_t saved :
         group == 1 ? std::array{last_saved, continued} : std::array{continued, last_saved}) {
        // A pointer into another group is skipped: for slot 150 (group 1), a continue pointer of 3
        // (group 0) is ignored.
        if (saved < SLOT_FIRST || saved > SLOT_LAST || SlotGroupOf(saved) != group)
            continue;
        const SaveSlotHeader header = table.Get(saved);
        // Only the game fields must agree; the saving time and the comment come from the table's
        // copy.
        if (header.Used == 1 && header.GameDate == fields.GameDate && header.Weekday == fields.Weekday &&
            header.GameTime == fields.GameTime && header.Money == fields.Money)
            return header;
    }
    return fields;
}

void SaveSlotHeader::Encode(std::span<uint8_t, SLOT_HEADER_SIZE> out) const
{
    uint8_t* at = out.data();
    at[0] = Used;
    // Used is byte 0 and the ten words fill bytes 1-20, so Money lands at byte 7; the comment
    // starts at byte 21.
    const uint16_t words[] = {GameDate, Weekday, GameTime, Money, Year, Month, Day, Hour, Minute, Second};
    for (size_t i = 0; i < std::size(words); ++i)
        PutU16(at + 1 + 2 * i, words[i]);
    std::memcpy(at + SLOT_COMMENT_OFFSET, Comment.data(), Comment.size());
}

SaveSlotHeader SaveSlotHeader::Decode(std::span<const uint8_t, SLOT_HEADER_SIZE> in)
{
    const uint8_t* at = in.data();
    SaveSlotHeader header;
    header.Used = at[0];
    uint16_t* words[] = {&header.GameDate, &header.Weekday, &header.GameTime, &header.Money, &header.Year,
                         &header.Month,    &header.Day,     &header.Hour,     &header.Minute, &header.Second};
    for (size_t i = 0; i < std::size(words); ++i)
        *words[i] = GetU16(at + 1 + 2 * i);
    std::memcpy(header.Comment.data(), at + SLOT_COMMENT_OFFSET, header.Comment.size());
    return header;
}

void SaveSlotHeader::SetComment(const CStringUTF8& text)
{
    // Zeroing first leaves NULs after a shorter text.
    Comment.fill(0);
    const std::u16string wide = text.ToWide();
    size_t units = std::min<size_t>(wide.size(), SLOT_COMMENT_UNITS);
    // A 25-unit text whose unit at index 20 is a high surrogate keeps only 20 units, because its
    // pair would be cut. An untruncated text is never shortened.
    if (units > 0 && units < wide.size() && IsHighSurrogate(wide[units - 1]))
        --units;
    for (size_t i = 0; i < units; ++i)
        PutU16(Comment.data() + 2 * i, static_cast<uint16_t>(wide[i]));
}

CStringUTF8 SaveSlotHeader::GetComment() const
{
    std::u16string wide;
    // Reads at most 22 units, stopping at the first NUL.
    for (size_t i = 0; i + 1 < Comment.size(); i += 2) {
        const char16_t unit = GetU16(Comment.data() + i);
        if (unit == 0)
            break;
        wide.push_back(unit);
    }
    return CStringUTF8(wide.c_str());
}

SaveSlotTable::SaveSlotTable(std::span<uint8_t> bytes)
    : m_bytes(bytes)
{}

uint8_t* SaveSlotTable::Header(uint32_t slot) const
{
    // Valid slots are 0-300, slot 0 included, since there are 301 records.
    if (slot >= SLOT_HEADER_COUNT || m_bytes.size() < SLOT_TABLE_SIZE)
        return nullptr;
    // Slot 5 starts at byte 515; the 301 records end at 31003, where the last-saved pointer
    // begins.
    return m_bytes.data() + SLOT_HEADER_SIZE * slot;
}

SaveSlotHeader SaveSlotTable::Get(uint32_t slot) const
{
    const uint8_t* at = Header(slot);
    return at ? SaveSlotHeader::Decode(std::span<const uint8_t, SLOT_HEADER_SIZE>(at, SLOT_HEADER_SIZE))
              : SaveSlotHeader{};
}

void SaveSlotTable::Put(uint32_t slot, const SaveSlotHeader& header)
{
    if (uint8_t* at = Header(slot))
        header.Encode(std::span<uint8_t, SLOT_HEADER_SIZE>(at, SLOT_HEADER_SIZE));
}

bool SaveSlotTable::IsUsed(uint32_t slot) const
{
    const uint8_t* at = Header(slot);
    // Any nonzero Used byte counts here, whereas OfStoredState needs exactly 1.
    return at != nullptr && at[0] != 0;
}

void SaveSlotTable::Copy(uint32_t from, uint32_t to)
{
    const uint8_t* source = Header(from);
    uint8_t* target = Header(to);
    if (source != nullptr && target != nullptr)
        std::memmove(target, source, SLOT_HEADER_SIZE);
}

void SaveSlotTable::Clear(uint32_t slot)
{
    if (uint8_t* at = Header(slot)) {
        at[0] = 0;
        // Zeroes comment bytes 21-42 only.
        std::memset(at + SLOT_COMMENT_OFFSET, 0, SLOT_COMMENT_CLEARED_BYTES);
    }
}

int32_t SaveSlotTable::CountUsed(int32_t group) const
{
    int32_t count = 0;
    // The count stops at the first unused slot: with 101 and 102 used, 103 empty and 104 used, it
    // gives 2.
    for (uint32_t slot = SlotGroupFirst(group); slot <= SlotGroupLast(group) && IsUsed(slot); ++slot)
        ++count;
    return count;
}

void SaveSlotTable::RemoveSlot(uint32_t slot)
{
    if (slot < SLOT_FIRST || slot > SLOT_LAST)
        return;
    const uint32_t last = SlotGroupLast(SlotGroupOf(slot));
    // Removing 5 in group 0 copies 6 to 5 and so on up to 100 to 99, then clears 100.
    for (uint32_t n = slot + 1; n <= last; ++n)
        Copy(n, n - 1);
    Clear(last);
    uint16_t named = GetContinue();
    // With continue 7 and slot 5 removed, the pointer becomes 6; a pointer in another group is
    // left alone.
    if (named == slot)
        named = 0;
    else if (named > slot && named <= last)
        --named; // its save moved down with the others
    SetContinue(named);
    // Runs after the shift, so a still-used pointer is kept as it is and a zero or empty one is
    // replaced by the newest save.
    SetContinue(ContinueTarget());
}

uint16_t SaveSlotTable::ContinueTarget() const
{
    const uint16_t named = GetContinue();
    if (named >= SLOT_FIRST && named <= SLOT_LAST && IsUsed(named))
        return named;
    // A group's first used slot is its newest save; the two groups compare by saving time.
    const auto saved_at = [this](uint32_t slot) {
        const SaveSlotHeader header = Get(slot);
        // Arrays compare element by element, so year decides first, then month, and so on down to
        // second.
        return std::array{header.Year, header.Month, header.Day, header.Hour, header.Minute, header.Second};
    };
    uint32_t newest = 0;
    // Only groups 0 and 2 are searched; auto saves are never chosen.
    for (const int32_t group : {0, 2}) {
        uint32_t slot = SlotGroupFirst(group);
        while (slot <= SlotGroupLast(group) && !IsUsed(slot))
            ++slot;
        // Strict > keeps the manual save when both were saved at the same second.
        if (slot <= SlotGroupLast(group) && (newest == 0 || saved_at(slot) > saved_at(newest)))
            newest = slot;
    }
    return static_cast<uint16_t>(newest);
}

uint16_t SaveSlotTable::GetLastSaved() const
{
    // Returns 0 when the span is too short for the table.
    return m_bytes.size() >= SLOT_TABLE_SIZE ? GetU16(m_bytes.data() + SLOT_LAST_SAVED_OFFSET) : 0;
}

void SaveSlotTable::SetLastSaved(uint16_t slot)
{
    if (m_bytes.size() >= SLOT_TABLE_SIZE)
        PutU16(m_bytes.data() + SLOT_LAST_SAVED_OFFSET, slot);
}

uint16_t SaveSlotTable::GetContinue() const
{
    return m_bytes.size() >= SLOT_TABLE_SIZE ? GetU16(m_bytes.data() + SLOT_CONTINUE_OFFSET) : 0;
}

void SaveSlotTable::SetContinue(uint16_t slot)
{
    if (m_bytes.size() >= SLOT_TABLE_SIZE)
        PutU16(m_bytes.data() + SLOT_CONTINUE_OFFSET, slot);
}

void GrowToSlotTable(std::vector<uint8_t>& bytes)
{
    // New bytes are zero, so every added header reads as unused and both pointers as 0.
    if (bytes.size() < SLOT_TABLE_SIZE)
        bytes.resize(SLOT_TABLE_SIZE);
}
