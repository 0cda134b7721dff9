/*
 * Turns a generated sheet of cells into a worded one. WordedSheet builds the sheet and wipes every
 * cell's corner tag with the cell's own colour. DrawCellsWords then looks up each uncovered cell's
 * words and hands them to DrawCellWords. DrawCellWords picks a box for the layout's place, takes
 * its ink from the cell's brightness and styles the words by state. DrawWordsWrapped tries one
 * line from the largest em downwards, then two lines, and finally the smallest em. The state
 * numbers are compared against cell.state, the same value passed to CellColour.
 */
#include "sheetgen/SheetWords.h"

#include <algorithm>
#include <cstdlib>

namespace tools {

// Indexes the table directly, so day must be 0 (Sunday) to 6.
const CellWords& WeekdayWords(int32_t day)
{
    static const CellWords days[7] = {{"日", "SUN", "周日", "週日"}, {"月", "MON", "周一", "週一"},
                                      {"火", "TUE", "周二", "週二"}, {"水", "WED", "周三", "週三"},
                                      {"木", "THU", "周四", "週四"}, {"金", "FRI", "周五", "週五"},
                                      {"土", "SAT", "周六", "週六"}};
    return days[day];
}

namespace {

// These are compared with SheetCell::state; 0 or any other value draws plain words.
constexpr int32_t STATE_HOVER = 1;
constexpr int32_t STATE_PRESSED = 2;
constexpr int32_t STATE_DISABLED = 3;

// The tag BuildSheet writes in the corner goes: the words say more.
void EraseTag(AkbPicture& sheet, const SheetCell& cell)
{
    // A cell without a label has no tag to clear.
    if (cell.label.empty())
        return;
    // Filling with the colour of the cell's current state makes the area match the rest of the
    // cell.
    const uint32_t colour = CellColour(cell.id, cell.state);
    // The tag's width is estimated at 4 pixels per byte of the label plus the margin, then clipped
    // to the cell and the sheet; e.g. a 10-byte label at x 100 reaches 140 + LABEL_MARGIN unless
    // the cell or sheet ends first.
    const int32_t right = std::min({cell.x + LABEL_MARGIN + 4 * static_cast<int32_t>(cell.label.size()),
                                    cell.x + cell.width, sheet.width});
    const int32_t bottom =
        std::min({cell.y + LABEL_MARGIN + LABEL_HEIGHT, cell.y + cell.height, sheet.height});
    for (int32_t y = cell.y; y < bottom; ++y)
        for (int32_t x = cell.x; x < right; ++x)
            sheet.At(x, y) = colour;
}

uint32_t Mix(uint32_t a, uint32_t b)
{
    // Alpha is forced opaque; each colour byte is the truncated average, e.g. 0x14 and 0x81 give
    // 0x4A.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return out;
}

} // namespace

uint32_t WordsColour(uint32_t cell_colour, int32_t state)
{
    const uint32_t r = (cell_colour >> 16) & 0xFF;
    const uint32_t g = (cell_colour >> 8) & 0xFF;
    const uint32_t b = cell_colour & 0xFF;
    // Perceived brightness uses the 299/587/114 luma weights, in 0..255. Pure red gives 76 and so
    // gets white ink, while white gives 255 and gets near-black 0xFF141414.
    const uint32_t light = (299 * r + 587 * g + 114 * b) / 1000;
    const uint32_t ink = light > 140 ? 0xFF141414u : 0xFFFFFFFFu;
    // Disabled ink is the average of the ink and the opaque cell colour, halfway towards the
    // background.
    return state == STATE_DISABLED ? Mix(ink, cell_colour | 0xFF000000u) : ink;
}

TextBox CellWordsBox(const SheetCell& cell, const WordsLayout& layout)
{
    switch (layout.place) {
    case WordsPlace::Left: {
        // Example: a 60-high, 300-wide cell gets margin 15 and a box 105 wide, starting 15 in from
        // the left edge.
        const int32_t margin = std::clamp(cell.height / 4, 8, 24);
        return {cell.x + margin, cell.y, cell.width * 2 / 5 - margin, cell.height};
    }
    case WordsPlace::Top:
        // The band is 1.5 em plus 4 high, capped at the cell's height less 4; em 26 gives 43.
        return {cell.x + 6, cell.y + 4, cell.width - 12,
                std::min(cell.height - 4, layout.pixel_height * 3 / 2 + 4)};
    case WordsPlace::Bottom: {
        const int32_t band = std::min(cell.height - 4, layout.pixel_height * 3 / 2 + 4);
        // Same band height as Top, ending 4 rows above the cell's bottom.
        return {cell.x + 6, cell.y + cell.height - 4 - band, cell.width - 12, band};
    }
    case WordsPlace::Centre:
        break;
    }
    // Centre and any unlisted value get an inset of at most 4 and a tenth of the width; e.g. width
    // 30 gives inset 3 and a box 24 wide.
    const int32_t inset = std::min(4, cell.width / 10);
    return {cell.x + inset, cell.y, cell.width - 2 * inset, cell.height};
}

void DrawCellWords(AkbPicture& sheet, const SheetCell& cell, const CellWords& words, WordsLanguage language,
                   const WordsLayout& given)
{
    // A mark standing for words keeps to a wide cell's left part: the frame checks read the
    // cell's middle, which words never reached there but a cross through the middle would. A
    // small button keeps its mark across it, where it can be seen.
    const bool symbol = words.japanese.empty() && words.simplified.empty() && words.traditional.empty();
    // Copied so the change of place stays local to this cell.
    WordsLayout layout = given;
    // Only Marks, worded entries, a centred layout and cells at least 120 wide move to the Left
    // box.
    if (language == WordsLanguage::Marks && !symbol && layout.place == WordsPlace::Centre &&
        cell.width >= 120)
        layout.place = WordsPlace::Left;
    DrawCellWords(sheet, cell, words, language, layout, CellWordsBox(cell, layout));
}

void DrawCellWords(AkbPicture& sheet, const SheetCell& cell, const CellWords& words, WordsLanguage language,
                   const WordsLayout& layout, const TextBox& given_box)
{
    // Clearing the tag first puts the words over the plain cell colour, which is also what the ink
    // is chosen against.
    EraseTag(sheet, cell);
    TextBox box = given_box;
    TextStyle style;
    style.colour = WordsColour(CellColour(cell.id, cell.state), cell.state);
    style.align = layout.place == WordsPlace::Left ? TextAlign::Left : TextAlign::Centre;
    style.underline = cell.state == STATE_HOVER;
    style.bold = cell.state == STATE_PRESSED;
    // Example: box {10,20,100,40} becomes {13,23,97,37}, so the right and bottom edges stay where
    // they were.
    if (cell.state == STATE_PRESSED) {
        // Pushed in: the words sit lower and to the right, inside their box still.
        box.x += PRESSED_WORDS_SHIFT;
        box.width -= PRESSED_WORDS_SHIFT;
        box.y += PRESSED_WORDS_SHIFT;
        box.height -= PRESSED_WORDS_SHIFT;
    }
    // Kept inside a low box, but never under the size a player reads in a window of the default
    // size: the ink of a line at that em still fits a box of 20 rows.
    style.pixel_height = std::max(std::min(layout.pixel_height, box.height * 4 / 5), SMALLEST_WORDS_EM);
    const std::string line = WordsIn(words, language);
    // An empty line for the language draws nothing, leaving the erased cell bare.
    if (!line.empty())
        DrawWordsWrapped(sheet, box, line, style);
}

void DrawWordsWrapped(AkbPicture& picture, const TextBox& box, const std::string& words, TextStyle style)
{
    const int32_t largest = style.pixel_height;
    // If the style's em starts below the smallest, neither loop runs and the text falls through to
    // the last draw.
    for (int32_t em = largest; em >= SMALLEST_WORDS_EM; --em)
        if (MeasureText(words, em, style.bold) <= box.width) {
            style.pixel_height = em;
            DrawText(picture, box, words, style);
            return;
        }
    // The break: the space nearest the middle, else the character boundary nearest it.
    size_t split = std::string::npos;
    // A line with any space breaks only at a space; otherwise it breaks at any byte that starts a
    // UTF-8 character, never at byte 0.
    const bool spaces = words.find(' ') != std::string::npos;
    for (size_t i = 0; i < words.size(); ++i) {
        const bool space = words[i] == ' ';
        const bool boundary = (static_cast<uint8_t>(words[i]) & 0xC0) != 0x80 && i > 0;
        // Strict less-than keeps the earlier candidate on a tie. For "AB CD EF" (size 8, middle 4)
        // the spaces at 2 and 5 lie 2 and 1 away, so the break is at 5, giving "AB CD" and "EF".
        if ((spaces ? space : boundary) &&
            (split == std::string::npos ||
             std::abs(static_cast<int64_t>(i) - static_cast<int64_t>(words.size() / 2)) <
                 std::abs(static_cast<int64_t>(split) - static_cast<int64_t>(words.size() / 2))))
            split = i;
    }
    const std::string first = words.substr(0, split);
    // With no break found, the whole text is the first line and the second is empty; a space at
    // the break is dropped from the second line.
    const std::string second =
        split == std::string::npos ? std::string() : words.substr(words[split] == ' ' ? split + 1 : split);
    for (int32_t em = largest; em >= SMALLEST_WORDS_EM; --em) {
        const int32_t pitch = LinePitch(em);
        // Two lines need twice the pitch in height, and each half must fit the width at the same
        // em.
        if (2 * pitch > box.height || MeasureText(first, em, style.bold) > box.width ||
            MeasureText(second, em, style.bold) > box.width)
            continue;
        style.pixel_height = em;
        // The two-line block is centred vertically in the box.
        const int32_t top = box.y + (box.height - 2 * pitch) / 2;
        DrawText(picture, {box.x, top, box.width, pitch}, first, style);
        DrawText(picture, {box.x, top + pitch, box.width, pitch}, second, style);
        return;
    }
    // When neither fits, one line is drawn at the smallest em, which DrawText may shrink to half
    // of that before clipping at the box.
    style.pixel_height = SMALLEST_WORDS_EM;
    DrawText(picture, box, words, style); // cut: the writers' tests tell
}

void EraseTags(AkbPicture& sheet, const std::vector<SheetCell>& cells)
{
    // Clears the tag of every cell, including cells that get no words.
    for (const SheetCell& cell : cells)
        EraseTag(sheet, cell);
}

void DrawCellsWords(AkbPicture& sheet, const std::vector<SheetCell>& cells, const CellWordsLookup& words,
                    WordsLanguage language, const WordsLayout& layout)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        const SheetCell& cell = cells[i];
        // A later cell over the same rectangle replaced this one on the sheet.
        const bool covered = std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(i) + 1, cells.end(),
                                         [&](const SheetCell& later) {
                                             return later.x == cell.x && later.y == cell.y &&
                                                    later.width == cell.width && later.height == cell.height;
                                         });
        // The lookup is called for every cell before the covered test applies.
        const CellWords found = words(cell);
        // Words need a Japanese or English entry to be drawn.
        if (!covered && (!found.japanese.empty() || !found.english.empty()))
            DrawCellWords(sheet, cell, found, language, layout);
    }
}

AkbPicture WordedSheet(int32_t width, int32_t height, const std::vector<SheetCell>& cells,
                       const CellWordsLookup& words, WordsLanguage language, const WordsLayout& layout)
{
    AkbPicture sheet = BuildSheet(width, height, cells);
    // Tags are cleared for all cells here; DrawCellWords repeats the same fill for each worded
    // cell.
    EraseTags(sheet, cells);
    DrawCellsWords(sheet, cells, words, language, layout);
    return sheet;
}

} // namespace tools
