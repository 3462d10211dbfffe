// Pictures of modal dialogs: the dialog runs its own loop over a frame of the scene's own, and a
// timer of that loop takes the picture (the dialog with a margin) and then cancels the dialog.
#pragma once

#include "classlib/ui/Dialog.h"
#include "gallery/common/GalleryRunner.h"

#include <functional>
#include <string>

// Shows `dialog` modally and saves it as "<prefix>_<name>_<look>.bmp".
void ShowModalShot(GalleryShots& shots, CDialog& dialog, const std::wstring& prefix, const std::wstring& name);
// Runs `open`, which shows a message box (or another system dialog) of this thread modally, and
// saves that box as "<prefix>_<name>_<look>.bmp" before it is cancelled.
void ShowMessageShot(GalleryShots& shots, const std::wstring& prefix, const std::wstring& name,
                     const std::function<void()>& open);
// Runs `show` with a visible frame of its own as the dialogs' owner, destroyed afterwards.
void OverGalleryFrame(const std::function<void(CWnd*)>& show);
