/*
 * Builds the memory and texture sprites that the message-window family and the side menu draw
 * into, and hands each back owned only when its pixels exist. It also reads integers from the
 * current game state's variable list; the replay test and the quick-save test build on that read.
 * Each read goes through the global script state when it is called, so a state that replaced an
 * earlier one is the one read.
 */
#include "screens/base/ScreenParts.h"

#include "foundation/GameDocument.h"
#include "graphics/CLayerFile.h"
#include "graphics/CSpriteLayer.h"
#include "graphics/CSpriteTexture.h"
#include "screens/base/ISelect.h"
#include "script/FlagBuffer.h"
#include "script/ScriptState.h"
#include "script/save/SaveSlotTable.h"
#include "script/save/SaveStore.h"

namespace {

inline constexpr size_t VARIABLE_REPLAY = 69;

} // namespace

std::unique_ptr<CSpriteLayer> MakeMemorySprite(int32_t x, int32_t y, int32_t width, int32_t height,
                                               int32_t depth)
{
    // CreateSpriteOfType answers a base sprite. It is held owned so that a wrong type or missing
    // pixels free it when null is returned.
    std::unique_ptr<CSprite> sprite(CreateSpriteOfType(x, y, width, height, depth, LAYER_KIND_MEMORY));
    auto* layer = dynamic_cast<CSpriteLayer*>(sprite.get());
    if (layer == nullptr || layer->GetBits() == nullptr)
        return nullptr;
    // Ownership moves from the base-typed holder to the layer-typed one. Releasing before
    // rewrapping keeps the sprite from being deleted twice.
    sprite.release();
    return std::unique_ptr<CSpriteLayer>(layer);
}

std::unique_ptr<CSpriteLayer> MakeTextureSprite(int32_t x, int32_t y, int32_t width, int32_t height,
                                                int32_t depth)
{
    auto sprite = std::make_unique<CSpriteTexture>();
    sprite->Create(nullptr, static_cast<float>(x), static_cast<float>(y), RECT{0, 0, width, height}, depth,
                   0);
    // A texture that could not be made leaves no bits, and returning null then frees the sprite.
    if (sprite->GetBits() == nullptr)
        return nullptr;
    return sprite;
}

void MarkLayerDrawn(CSpriteLayer& layer)
{
    layer.Invalidate(1, *layer.GetRect());
}

int32_t CurrentVariable(size_t index)
{
    const FlagBuffer* state = GetScriptState().m_current_state.get();
    // A missing state or an index past the list reads 0, so callers need no size check.
    return state != nullptr && index < state->Variables.size() ? state->Variables[index].Integer : 0;
}

int32_t IsReplayState()
{
    return CurrentVariable(VARIABLE_REPLAY) != 0 ? 1 : 0;
}

bool HasQuickSaveToLoad()
{
    return CurrentVariable(VARIABLE_QUICK_SAVE_MADE) != 0 && SaveStore::ListsQuickSave();
}
