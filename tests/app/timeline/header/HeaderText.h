// A track header's time lines as a person reads them in the view's window: each label with its time
// right of it, found whole as the header writes them (its font, ink and paper). UI thread.
#pragma once

#include "classlib/ui/Gdi.h"
#include "classlib/ui/Wnd.h"

#include <optional>

namespace timelinetest {

// A header's time as it writes it: hours, minutes and seconds of the whole seconds.
CString HeaderTimeText(LONGLONG microseconds);

// Where a time line lies in the window: its label, and its time when that lies whole right of the
// label on the same line (its top within 3 pixels of the label's).
struct HeaderLine {
    CRect label;
    std::optional<CRect> time;
};

// The line whose `label` lies whole first, searched from `top` down within the header's rectangle
// `header` of `view`'s window as it is now, with `time` looked for right of it; none when the label
// lies whole nowhere there.
std::optional<HeaderLine> FindHeaderLine(CWnd& view, const CRect& header, int top, const CString& label,
                                         const CString& time);

}  // namespace timelinetest
