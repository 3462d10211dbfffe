// Reading a playlist of file names (M3U, M3U8) into full paths. An entry that is not a full path
// is taken relative to the playlist's folder, with "\" or "/" between names, which is what it
// means in such a file. A list without a UTF-8 mark is read as UTF-8 when every line is valid
// UTF-8 (as many players write it), else in the system's ANSI code page; a list with a UTF-16
// mark is read as UTF-16. A "file:" URL that names a local file (no host, or "localhost") is
// that file, its percent escapes decoded as UTF-8. A line is the path as written: a name may
// begin or end with a space, and such a line names that file, not another one without the space.
// Lines that cannot be a file path (control characters, characters no path holds, a URL, bytes
// that are not valid UTF-8 in a list marked UTF-8, a line longer than the longest path) are left
// out and named with their reason, so that the user hears what the list held that was not used.
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/core/String.h"
#include "engine/catalog/import/UnreadableFile.h"

// S_OK with the paths in file order (possibly none) and, when `skipped` is given, the lines left
// out; a failure HRESULT, and no paths, when the file cannot be opened or a read fails part way.
HRESULT ReadFileNamePlaylist(const wchar_t* path, std::vector<CString>& paths,
                             std::vector<LeftOutFile>* skipped = nullptr);

// Whether a file's first bytes are a UTF-16 byte-order mark (either order). Such a start also
// reads as an MPEG frame header, which a list must not be taken for.
bool HasUtf16Mark(const unsigned char* bytes, size_t count);

// Whether a file's first bytes can be a list of file names: text, with no NUL and no control
// character but tab, line ends, form feed and the old end-of-file mark (in UTF-16 characters
// after a UTF-16 mark). A music file or any other binary file is no list: read as one it gave
// hundreds of "paths" of garbage.
bool CanBeFileNameList(const unsigned char* bytes, size_t count);
