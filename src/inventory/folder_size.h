// The size of a program's folder: every file below it, counted by walking the folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace tavik {

// The total size in bytes of the files in the folder and every folder below it, breadth first,
// without depth limit. A junction or symbolic link (a reparse point) is neither entered nor
// counted, so a link back to a parent cannot make the walk endless and a linked tree is not
// counted twice. A folder that cannot be listed is left out. When `stop` is given and becomes
// true the walk ends early with what it counted so far.
int64_t FolderSize(const std::wstring& folder, const std::atomic<bool>* stop = nullptr);

}  // namespace tavik
