/*
 * Holds the configuration settings in memory: Load reads every field through the config getters
 * and records, in ForEachStored's order, the value Save would write for each one. Save walks the
 * same order, matches each write by its index against that record, and writes only keys that
 * changed, were marked acted or are not yet in the config. Load and Save both depend on
 * ForEachStored for that order, so a field added there keeps the indexes aligned on both sides.
 * SavedOnUnwind wraps Save in a callback.
 */
#include "foundation/CONFIG_STATE.h"

#include <algorithm>
#include <vector>

#include "foundation/ConfigAccess.h"

using namespace foundation;

namespace {

// Declared here because Load uses the template before its body below.
template <class Write>
void ForEachStored(const CONFIG_STATE& state, Write write);

// What Save writes for a field: a level goes as its truncated hundredths.
int32_t StoredValue(int32_t field)
{
    // Whole-number fields are stored unchanged.
    return field;
}

int32_t StoredValue(float field)
{
    // A level of 0.5 is stored as 50.
    return LevelToStored(field);
}

} // namespace

void CONFIG_STATE::Load()
{
    SoundEnable = GetConfigSoundEnable();
    MasterVolume = GetConfigMasterVolume();
    MusicEnable = GetConfigMusicEnable();
    MusicVolume = GetConfigMusicVolume();
    EffectEnable = GetConfigEffectEnable();
    EffectVolume = GetConfigEffectVolume();
    VoiceEnable = GetConfigVoiceEnable();
    VoiceVolume = GetConfigVoiceVolume();
    OneMes = GetConfigOneMes();
    OneMesSpeed = GetConfigOneMesSpeed();
    AutoRead = GetConfigAutoRead();
    AutoMesSpeed = GetConfigAutoMesSpeed();
    AutoVoiceWait = GetConfigAutoVoiceWait();
    SceneSkip = GetConfigSceneSkip();
    MesWndShowSpeedEnable = GetConfigMesWndShowSpeedEnable();
    MesWndSpeed = GetConfigMesWndSpeed();
    // These fields use direct flag reads with the given default where there is no getter.
    MesWndEnable = ReadConfigFlag(KEY_MES_WND_ENABLE, 1);
    MesWndKutoutenWait = GetConfigMesWndKutoutenWait();
    MesWndAlpha = GetConfigMesWndAlpha();
    MesWndRed = GetConfigMesWndRed();
    MesWndGreen = GetConfigMesWndGreen();
    MesWndBlue = GetConfigMesWndBlue();
    DisplayEffectSpeed = GetConfigDisplayEffectSpeed();
    System = GetConfigSystem();
    MoviePlay = ReadConfigFlag(KEY_MOVIE_PLAY, 1);
    MovieVSync = ReadConfigFlag(KEY_MOVIE_VSYNC, 0);
    VoiceCickEnd = GetConfigVoiceCickEnd();
    AutoSaveEnable = GetConfigAutoSaveEnable();
    AutoContinueEnable = GetConfigAutoContinueEnable();
    SkipContinueEnable = GetConfigSkipContinueEnable();
    MesHelpEnable = GetConfigMesHelpEnable();
    MesWndIsMove = GetConfigMesWndIsMove();
    // The second auto-continue copy loads from the same getter as the first.
    AutoContinueEnableB = GetConfigAutoContinueEnable();
    AutoSelect = ReadConfigFlag1(KEY_AUTO_SELECT, 0);
    SelectSame = ReadConfigFlag1(KEY_SELECT_SAME, 0);
    AllSkip = GetConfigAllSkip();
    MesWndIsAutoMove = ReadConfigFlag1(KEY_MES_WND_IS_AUTO_MOVE, 0);
    GameMode = GetConfigGameMode();
    MapSpeed = GetConfigMapSpeed();
    Language = GetConfigLanguage();
    for (int slot = 0; slot < CHAR_VOICE_SLOT_COUNT; ++slot) {
        CharVoiceEnable[slot] = GetConfigCharVoiceEnable(slot);
        CharVoiceVolume[slot] = GetConfigCharVoiceVolume(slot);
    }
    for (int number = 0; number < CONFIG_DIALOG_COUNT; ++number)
        DialogEnable[number] = GetConfigDialogEnable(number);
    // Marks from an earlier session do not carry over into this one.
    m_loaded.clear();
    m_acted.clear();
    // The snapshot is taken after every field has been read, so it holds exactly what Save would
    // write right now.
    ForEachStored(*this,
                  [this](const CStringUTF8&, const auto& field) { m_loaded.push_back(StoredValue(field)); });
}

namespace {

// Save's writes in its order: each key with the field it gets.
template <class Write>
void ForEachStored(const CONFIG_STATE& state, Write write)
{
    // Only the fields listed here are written by Save; every field that Load reads but that is not
    // listed keeps its value only in memory.
    write(KEY_SOUND_ENABLE, state.SoundEnable);
    write(KEY_MASTER_VOLUME, state.MasterVolume);
    write(KEY_MUSIC_ENABLE, state.MusicEnable);
    write(KEY_MUSIC_VOLUME, state.MusicVolume);
    write(KEY_EFFECT_ENABLE, state.EffectEnable);
    write(KEY_EFFECT_VOLUME, state.EffectVolume);
    write(KEY_VOICE_ENABLE, state.VoiceEnable);
    write(KEY_VOICE_VOLUME, state.VoiceVolume);
    write(KEY_ONE_MES, state.OneMes);
    write(KEY_ONE_MES_SPEED, state.OneMesSpeed);
    write(KEY_AUTO_READ, state.AutoRead);
    write(KEY_AUTO_MES_SPEED, state.AutoMesSpeed);
    write(KEY_AUTO_VOICE_WAIT, state.AutoVoiceWait);
    write(KEY_SCENE_SKIP, state.SceneSkip);
    write(KEY_MES_WND_SHOW_SPEED_ENABLE, state.MesWndShowSpeedEnable);
    write(KEY_MES_WND_SPEED, state.MesWndSpeed);
    write(KEY_MES_WND_ENABLE, state.MesWndEnable);
    write(KEY_MES_WND_KUTOUTEN_WAIT, state.MesWndKutoutenWait);
    write(KEY_ALL_SKIP, state.AllSkip);
    write(KEY_AUTO_SELECT, state.AutoSelect);
    write(KEY_SELECT_SAME, state.SelectSame);
    write(KEY_MES_WND_ALPHA, state.MesWndAlpha);
    write(KEY_MES_WND_RED, state.MesWndRed);
    write(KEY_MES_WND_GREEN, state.MesWndGreen);
    write(KEY_MES_WND_BLUE, state.MesWndBlue);
    write(KEY_DISPLAY_EFFECT_SPEED, state.DisplayEffectSpeed);
    write(KEY_SYSTEM, state.System);
    write(KEY_VOICE_CICK_END, state.VoiceCickEnd);
    write(KEY_AUTO_SAVE_ENABLE, state.AutoSaveEnable);
    write(KEY_AUTO_CONTINUE_ENABLE, state.AutoContinueEnable);
    write(KEY_SKIP_CONTINUE_ENABLE, state.SkipContinueEnable);
    write(KEY_MES_HELP_ENABLE, state.MesHelpEnable);
    write(KEY_MES_WND_IS_MOVE, state.MesWndIsMove);
    // The second copy shares the key and is written last, so it follows the edited field:
    // otherwise the value loaded at the start would overwrite the user's change.
    write(KEY_AUTO_CONTINUE_ENABLE, state.AutoContinueEnable);
    write(KEY_LANGUAGE, state.Language);
    for (int slot = 0; slot < CHAR_VOICE_SLOT_COUNT; ++slot) {
        write(NumberedKey(KEY_CHAR_VOICE_ENABLE, slot), state.CharVoiceEnable[slot]);
        write(NumberedKey(KEY_CHAR_VOICE_VOLUME, slot), state.CharVoiceVolume[slot]);
    }
    for (int number = 0; number < CONFIG_DIALOG_COUNT; ++number)
        write(NumberedKey(KEY_DIALOG_ENABLE, number), state.DialogEnable[number]);
    write(KEY_GAME_MODE, state.GameMode);
    write(KEY_MAP_SPEED, state.MapSpeed);
}

} // namespace

void CONFIG_STATE::Save()
{
    // The second copy is brought in line with the first before anything is compared.
    AutoContinueEnableB = AutoContinueEnable;
    size_t index = 0;
    ForEachStored(*this, [&](const CStringUTF8& key, const auto& field) {
        const int32_t value = StoredValue(field);
        // A write past the end of the snapshot, as when Save runs before Load, counts as changed.
        const bool changed = index >= m_loaded.size() || value != m_loaded[index];
        // Matched by address: the field here is a reference to the state's own member, so
        // MarkActed must be given that same member's address.
        const bool acted = std::ranges::find(m_acted, static_cast<const void*>(&field)) != m_acted.end();
        ++index;
        // A missing key is written even when its value is unchanged, so the defaults reach the
        // config.
        if (changed || acted || !HasConfigKey(key))
            WriteConfigInt(key, value);
    });
}

void CONFIG_STATE::MarkActed(const void* field)
{
    // A field that has already been marked is not added again.
    if (std::ranges::find(m_acted, field) == m_acted.end())
        m_acted.push_back(field);
}

std::function<void(bool)> CONFIG_STATE::SavedOnUnwind()
{
    // The callback holds this and must not outlive the object; it saves only when it is passed
    // true.
    return [this](bool unwinding) {
        if (unwinding)
            Save();
    };
}

void CONFIG_STATE::SetSoundDefaults()
{
    // Each default goes through SetActed rather than a plain assignment.
    SetActed(SoundEnable, 1);
    SetActed(MusicEnable, 1);
    SetActed(EffectEnable, 1);
    SetActed(VoiceEnable, 1);
    SetActed(MasterVolume, 0.75f);
    SetActed(MusicVolume, 0.65f);
    SetActed(EffectVolume, 1.0f);
    SetActed(VoiceVolume, 1.0f);
    for (int slot = 0; slot < CHAR_VOICE_SLOT_COUNT; ++slot) {
        SetActed(CharVoiceEnable[slot], GetConfigDefaultValue(DEFAULT_ID_SWITCH));
        // Each slot's default volume is a percentage from the defaults table, turned into a level:
        // 80 becomes 0.8.
        SetActed(CharVoiceVolume[slot],
                 static_cast<float>(GetConfigDefaultValue(DEFAULT_ID_CHAR_VOICE_VOLUME + slot)) / 100.0f);
    }
    SetActed(VoiceCickEnd, 0);
}
