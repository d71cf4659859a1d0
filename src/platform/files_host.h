#pragma once
// The host's side of the file services: opening, creating, replacing and removing the
// files behind the channels, one implementation for each system (files_posix.cpp,
// files_windows.cpp). Every failure is a FileError naming the DOS error and the path.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace runeward::host_files {

// The DOS error that stands for a failed C library call (its errno).
std::string ErrorName(int err);

// Opens an existing plain file to read; nothing when no file is there (or a directory
// on the way is missing). A directory, a device or a pipe is "Permission denied". An
// unbuffered reader reads straight into place.
std::FILE* TryOpenForReading(const std::filesystem::path& path, const std::string& dosPath,
                             bool buffered);

// Opens for reading and writing, creating the file with length 0 when it is missing. A
// file that may only be read is opened read-only, and readOnly says so.
std::FILE* OpenOrCreate(const std::filesystem::path& path, const std::string& dosPath,
                        bool& readOnly);

struct NewFile {
  std::FILE* file = nullptr;
  std::filesystem::path path;
};

// A new, empty file in the directory of target, under a name no other file has, that
// will replace target once it is complete.
NewFile CreateBeside(const std::filesystem::path& target, const std::string& dosPath);

// Closes and removes a new file that will not be put in place.
void Discard(std::FILE* file, const std::filesystem::path& tempPath);

// Completes a new file, flushed to the disk, and puts it in place of target in one step.
// Until then the old file is untouched; on any failure the new file is removed and the
// old one stays.
void PutInPlace(std::FILE* file, const std::filesystem::path& tempPath,
                const std::filesystem::path& target, const std::string& dosPath);

// The length of an open file in bytes; -1 with errno set when the system cannot tell.
int64_t LengthOf(std::FILE* file);

// Removes a file that exists.
void RemoveFile(const std::filesystem::path& path, const std::string& dosPath);

}  // namespace runeward::host_files
