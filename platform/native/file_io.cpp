// Stand-in for the kernel's file services over POSIX files: open an existing
// file, its size, one read, close. Access and share modes are checked between
// the stand-in's own open handles in both directions, as the platform checks
// them: an open fails when an earlier handle does not share what it asks for,
// and when it does not share what an earlier handle has. So a test can hold
// the picture open, sharing or not, and see the library's unshared open fail.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <unordered_map>
#include <vector>

#include "stand_in_internal.h"

namespace {

struct OpenFile {
  int descriptor;
  dev_t device;
  ino_t inode;
  DWORD access;
  DWORD shareMode;
};

std::unordered_map<uintptr_t, OpenFile> openFiles;
std::vector<std::string> openedPaths;

using standin::internal::HandleKind;

OpenFile* FindFile(HANDLE handle) {
  uintptr_t value = standin::internal::HandleValue(handle);
  if (!standin::internal::IsLive(value, HandleKind::File)) return nullptr;
  return &openFiles.at(value);
}

// The share flags an open needs of every other handle to the file.
DWORD SharingNeededFor(DWORD access) {
  return ((access & GENERIC_READ) != 0 ? FILE_SHARE_READ : 0) | ((access & GENERIC_WRITE) != 0 ? FILE_SHARE_WRITE : 0);
}

bool ClashesWithOpenFile(const struct stat& info, DWORD access, DWORD shareMode) {
  for (const auto& [handle, file] : openFiles) {
    if (file.device != info.st_dev || file.inode != info.st_ino) continue;
    const DWORD earlierDenies = SharingNeededFor(access) & ~file.shareMode;
    const DWORD newDenies = SharingNeededFor(file.access) & ~shareMode;
    if (earlierDenies != 0 || newDenies != 0) return true;
  }
  return false;
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
  openedPaths.emplace_back(fileName);
  if (standin::internal::TakeFault(standin::Fault::FileOpen)) return INVALID_HANDLE_VALUE;
  // Only opening an existing file is modelled; write access is taken only
  // to hold the file the way a writer would (nothing writes through it).
  if ((desiredAccess & ~(GENERIC_READ | GENERIC_WRITE)) != 0 || desiredAccess == 0 ||
      creationDisposition != OPEN_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }

  int descriptor = open(standin::NativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || ClashesWithOpenFile(info, desiredAccess, shareMode)) {
    close(descriptor);
    return INVALID_HANDLE_VALUE;
  }
  uintptr_t handle = standin::internal::OpenHandle(HandleKind::File);
  openFiles.emplace(handle, OpenFile{descriptor, info.st_dev, info.st_ino, desiredAccess, shareMode});
  return standin::internal::AsHandle<HANDLE>(handle);
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  OpenFile* open = FindFile(file);
  struct stat info {};
  if (open == nullptr || fstat(open->descriptor, &info) != 0) return INVALID_FILE_SIZE;
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
  if (bytesRead != nullptr) *bytesRead = 0;
  OpenFile* open = FindFile(file);
  // The platform refuses a read into no buffer; the library relies on that
  // when its file block could not be allocated.
  if (open == nullptr || bytesRead == nullptr || (buffer == nullptr && bytesToRead > 0)) return FALSE;
  if ((open->access & GENERIC_READ) == 0) return FALSE;
  auto* cursor = static_cast<char*>(buffer);
  DWORD total = 0;
  while (total < bytesToRead) {
    ssize_t got = read(open->descriptor, cursor + total, bytesToRead - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FALSE;
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  *bytesRead = total;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  OpenFile* open = FindFile(object);
  if (open == nullptr) return FALSE;
  close(open->descriptor);
  uintptr_t value = standin::internal::HandleValue(object);
  openFiles.erase(value);
  standin::internal::CloseHandleValue(value);
  return TRUE;
}

namespace standin {

const std::vector<std::string>& OpenedPaths() { return openedPaths; }

std::string NativePath(const char* windowsPath) {
  std::string path = windowsPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

namespace internal {

void ResetFiles() { openedPaths.clear(); }

}  // namespace internal
}  // namespace standin
