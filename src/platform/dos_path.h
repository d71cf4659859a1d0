#pragma once
// DOS paths on the host: "\" separates the components, each component is matched
// without regard to case against the names on disk, and the path stays inside the data
// directory.

#include <filesystem>
#include <string>

namespace runeward {

// A DOS path ("custom\\CAVE1.DAT") resolved against the data directory. Each component
// is looked up in the directory resolved so far: a name on disk that equals it exactly
// wins, else the first (in byte order) that equals it without regard to case. A
// component that does not exist keeps the case it was written in, and so do all the
// components after it, so that a writer creates the file as it was named.
//
// Refused with the fatal "Path not found": an absolute path ("\\etc"), a drive or
// device ("C:x", anything with ':'), an empty component ("a\\\\b", a trailing "\\"),
// and a ".." that would climb above the data directory. A ".." that stays inside
// simply removes the component before it.
// Refused with "Path not found" too: a path that leads out of the data directory through
// a link (a linked file or directory whose target lies outside); a link that stays
// inside is followed. (Not checked on Windows, whose links need an administrator.)
// Refused with "Bad file name or number": an empty path, and a path holding '/' or
// NUL. The host would take '/' as a separator and NUL as the end of the name, so the
// file reached would not be the one named; such names never come from DOS data.
//
// On Windows a component that names a device (CON, NUL, COM1, LPT1... with or without an
// extension) is refused with "Bad file name or number" too: Windows would open the
// device wherever the path points, not a file in the data directory.
std::filesystem::path ResolveDosPath(const std::filesystem::path& dataDir,
                                     const std::string& dosPath);

// The same checks, with every component as written and nothing looked up on disk. When
// a file is there under exactly this path, it is the file ResolveDosPath finds: so a
// reader can try it first and spare the look-up of every component.
std::filesystem::path DosPathAsWritten(const std::filesystem::path& dataDir,
                                       const std::string& dosPath);

// Whether a path that begins with the data directory leads out of it through a link:
// the deepest part of it that exists, every link followed, is not inside the data
// directory (its own links followed too).
bool LeadsOutside(const std::filesystem::path& dataDir, const std::filesystem::path& path);

// True for a name that Windows takes as a device in any folder.
bool IsDeviceName(const std::string& component);

// What the host's file names are like: on Windows names are found without regard to
// case, and device names are reserved in every folder.
#ifdef _WIN32
inline constexpr bool kHostReservesDeviceNames = true;
inline constexpr bool kHostNamesIgnoreCase = true;
inline constexpr bool kHostChecksLinks = false;
#else
inline constexpr bool kHostReservesDeviceNames = false;
inline constexpr bool kHostNamesIgnoreCase = false;
inline constexpr bool kHostChecksLinks = true;
#endif

}  // namespace runeward
