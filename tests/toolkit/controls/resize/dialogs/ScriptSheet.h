// A resizable sheet that runs a script from its own modal loop once it is up, then cancels itself:
// the sheet tests drive a modal sheet from inside.
#pragma once

#include "tests/toolkit/controls/resize/dialogs/ResizeTestSupport.h"
#include "toolkit/controls/resize/ResizePropertySheet.h"

#include <functional>
#include <utility>

namespace resize_test {

class CScriptSheet : public CUVResizePropertySheet {
public:
    using Script = std::function<void(CScriptSheet&)>;
    CScriptSheet(UINT captionId, CWnd* parent, Script script, DWORD flags = 0)
        : CUVResizePropertySheet(captionId, parent, 0, flags), m_script(std::move(script))
    {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CUVResizePropertySheet::OnInitDialog();
        PostMessage(WM_RUN_SCRIPT);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_RUN_SCRIPT)
            return CUVResizePropertySheet::WindowProc(message, wParam, lParam);
        m_script(*this);
        PressButton(PSBTN_CANCEL);
        return 0;
    }

private:
    Script m_script;
};

}  // namespace resize_test
