#pragma once
// The check of the game's files before it starts: what the loader would refuse stops
// the start (the data-file error screen, or one stderr line headless).
//
// Checking every file costs tens of milliseconds, so a launch skips it when the same
// files, unchanged, passed it before: a record of the files' sizes and modification
// times is kept beside the program (or, where that folder cannot be written, in the
// storage folder) after every clean check. Any change to a file, a file added or
// removed, or a rebuilt program makes the record stale and the check runs again. Files
// changed in the last two seconds are not recorded: a second change within the same tick
// of the file system's clock could keep both the size and the time.
#include <filesystem>
#include <string>
#include <vector>

namespace rt {
class Runtime;
}

namespace LaunchCheck {

// Every problem in the game's files, each naming its file (empty when all is well).
// Reads every file; the tests and the asset lint call this.
std::vector<std::string> problems(rt::Runtime& runtime);

// problems(), unless the record in `recordFolder` shows these files passed it unchanged;
// a clean result is recorded there (a folder that cannot be written only costs the
// next launch the check).
std::vector<std::string> run(rt::Runtime& runtime, const std::filesystem::path& recordFolder);

// Where a launch keeps its record: beside the program when that folder can be written,
// else in the storage folder.
std::filesystem::path recordFolder(rt::Runtime& runtime);

// What the record compares: the program and the libraries it runs with, and the relative
// path, size and modification time of every file under the assets folder, one a line.
std::string fingerprint(const std::filesystem::path& assetsDir);

}  // namespace LaunchCheck
