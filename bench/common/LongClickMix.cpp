#include "bench/common/LongClickMix.h"

#include "classlib/com/UniqueBstr.h"
#include "tests/app/timeline/view/ClickMix.h"

#include <string>
#include <vector>

CLongClickMixBench::CLongClickMixBench(const wchar_t* title, int files, int tracks) : m_setUp(title)
{
    const std::wstring folder = m_setUp.File(L"");
    std::vector<std::wstring> made;
    for (int i = 0; i < files; ++i)
        made.push_back(folder + L"\\bench" + std::to_wstring(i) + L".wav");
    m_setUp.ForgetAtEnd(made);
    const std::wstring document = m_setUp.File(L"long.cfp");
    IBrennock* engine = m_setUp.GetEngine();
    m_loaded = engine && WriteRepeatedClickMix(folder, document, files, tracks, 30.0) &&
               engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE) == S_OK;
}
