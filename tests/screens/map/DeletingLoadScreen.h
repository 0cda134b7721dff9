#pragma once
// A load screen that deletes one save, as a player may there, and closes: stood in for the real
// one to see what the screen under it shows as it comes back.

#include <gtest/gtest.h>

#include "screens/system/CLoadDialog.h"

class DeletingLoadScreen : public CLoadDialog
{
public:
    explicit DeletingLoadScreen(uint32_t slot)
        : CLoadDialog(SYSTEM_PAGE_LOAD)
        , m_slot(slot)
    {}
    ScriptValue* Run(ScriptValue* out) override
    {
        EXPECT_TRUE(DeleteSlot(m_slot));
        *out = ScriptValue::FromInteger(SYSTEM_PAGE_END);
        return out;
    }

private:
    uint32_t m_slot;
};
