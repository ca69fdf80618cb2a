#include "host/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

// A folder, or a file the user marked read-only: replacing it would defeat
// the mark, and the system refuses to anyway.
bool Protected(const char* path, int*) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

int CreateNew(const char* path, int) { return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE); }

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    unsigned chunk = n > (1u << 20) ? (1u << 20) : static_cast<unsigned>(n);
    int written = _write(fd, p, chunk);
    if (written <= 0) return false;
    p += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

// On the disk before it replaces anything: a full disk may only say so here.
bool Finish(int fd) {
  bool ok = _commit(fd) == 0;
  return _close(fd) == 0 && ok;
}

// The C library's rename refuses an existing target here.
bool Replace(const char* from, const char* to) { return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0; }

#else

// A folder, or a file without write permission for its owner (what the
// read-only mark is elsewhere; rename alone would replace it).
bool Protected(const char* path, int* mode) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  *mode = static_cast<int>(st.st_mode & 07777);
  return S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0;
}

// The new file keeps the permissions of the one it replaces.
int CreateNew(const char* path, int mode) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0 && mode >= 0) fchmod(fd, static_cast<mode_t>(mode));
  return fd;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t written = write(fd, p, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    p += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

bool Finish(int fd) {
  bool ok = fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

bool Replace(const char* from, const char* to) { return rename(from, to) == 0; }

#endif

}  // namespace

namespace {

// Writes the bytes to a new file beside path; its name in *temp.
bool WriteBeside(const char* path, const void* bytes, size_t size, std::string* temp) {
  if (path == nullptr || path[0] == '\0') return false;
  int mode = -1;
  if (Protected(path, &mode)) return false;
  // Beside the target, so that the last step is a rename within one
  // folder; a name already taken is never touched.
  int fd = -1;
  for (int i = 0; i < 100 && fd < 0; ++i) {
    *temp = std::string(path) + (i == 0 ? "" : "." + std::to_string(i)) + ".tmp";
    fd = CreateNew(temp->c_str(), mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const char*>(bytes), size);
  ok = Finish(fd) && ok;
  if (!ok) remove(temp->c_str());
  return ok;
}

}  // namespace

bool WriteFilesReplacing(const FILE_BYTES* files, int count) {
  std::vector<std::string> temps;
  for (int i = 0; i < count; ++i) {
    std::string temp;
    if (!WriteBeside(files[i].path, files[i].bytes, files[i].size, &temp)) {
      for (const std::string& t : temps) remove(t.c_str());
      return false;
    }
    temps.push_back(temp);
  }
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    // After a failed rename the files not yet in place are removed.
    if (ok) ok = Replace(temps[i].c_str(), files[i].path);
    if (!ok) remove(temps[i].c_str());
  }
  return ok;
}

bool WriteFileReplacing(const char* path, const void* bytes, size_t size) {
  FILE_BYTES file = {path, bytes, size};
  return WriteFilesReplacing(&file, 1);
}
