// Files as the tests see them: whole-file reads and writes, trees made,
// listed, described and removed, all straight through the platform layer
// (in binary mode unless a test asks otherwise), so what a test checks does
// not depend on the code it tests.
#ifndef TESTS_SUPPORT_TEST_FILES_H
#define TESTS_SUPPORT_TEST_FILES_H

#include <string>
#include <vector>

namespace kemtest {

// A name unique to the running test: "<suite>-<test>", with any "/" or "\"
// of a parameterized name turned into "_".
std::string TestName();

// Writes `bytes` to a new or truncated file; false, and a failure of the
// running test, when it cannot be opened or written.
bool WriteFile(const std::string& path, const std::string& bytes, const char* mode = "wb");
// The file's bytes, or "<missing>" when it cannot be opened.
std::string ReadFile(const std::string& path, const char* mode = "rb");

// Whether the path exists and is a folder / a file.
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

// Makes the folder (a trailing backslash is allowed) and every missing
// folder above it below the drive; false when it is not a folder after.
bool MakeFolders(const std::string& path);

// The names a search gives, in order ("." and ".." included).
std::vector<std::string> List(const std::string& pattern);

// Removes a file or a whole tree (a trailing backslash is allowed),
// read-only files included; nothing there is no failure.
void RemoveTree(const std::string& path);

// The tree below `folder` (ending in a backslash) as one text: every entry
// relative to it, sorted by upper-cased form, folders ending in "\", files
// followed by "=" and their bytes, each on its own line.
std::string Describe(const std::string& folder);

// Sets or clears a file's read-only attribute (the mode bits on POSIX, the
// file attribute on Win32); a failure of the running test when it cannot.
void SetReadOnly(const std::string& path, bool readOnly);

}  // namespace kemtest

#endif  // TESTS_SUPPORT_TEST_FILES_H
