/*
 * Reads and replaces whole files through POSIX calls, turning a failed step into a StorageError
 * with the path, the step and the errno text. A write has a fixed order: fill a temporary file,
 * sync it, close it, rename it over the target, then sync the folder. Syncing before the rename
 * matters, since a crash could otherwise leave the target's name on data that never reached the
 * disk. No state is kept between calls; temporaries orphaned by a crash are found later by name
 * and age.
 */
#include "platform/storage/FileStore.h"

#include "platform/storage/StorageError.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

[[noreturn]] void Fail(const std::string& path, const std::string& step, int error) {
    throw StorageError(path, step + ": " + StorageError::ReasonFromErrno(error));
}

// "data/a.txt" gives "data", "a.txt" gives ".", and "/a.txt" gives "/", which needs its own case
// because the text before that slash is empty.
std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at the
        // fifth byte with 6 left.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A result of zero counts as failure too, or the loop could spin forever without progress.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder entry is on disk too. File systems that
// cannot sync a folder say EINVAL; that is no failure of ours.
void SyncFolder(const std::string& target) {
    int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) Fail(target, "written, but cannot open its folder to sync it", errno);
    int result = ::fsync(dir);
    int error = errno;
    ::close(dir);
    if (result != 0 && error != EINVAL) Fail(target, "written, but syncing its folder failed", error);
}

// Writes and syncs the temporary file; returns 0 or the errno of the failing step.
int FillTemporary(int fd, std::string_view bytes, std::string& step) {
    step = "write";
    if (!WriteFully(fd, bytes)) return errno ? errno : EIO;
    step = "sync";
    if (::fsync(fd) != 0) return errno;
    return 0;
}

}  // namespace

void FileStore::WriteAtomic(const std::string& path, std::string_view bytes) {
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) Fail(path, "cannot create a temporary file", errno);
    std::string step;
    // Cleared so that a write that returns zero without setting errno is reported as EIO, not as
    // some older error.
    errno = 0;
    int error = FillTemporary(fd, bytes, step);
    // close runs whatever happened before, so the descriptor is released on both paths, but its
    // error counts only if nothing failed earlier.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        step = "close";
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        step = "rename";
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail(path, step, error);
    }
    SyncFolder(path);
}

std::optional<std::string> FileStore::ReadBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail(path, "cannot open", errno);
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because close may overwrite errno.
            int error = errno;
            ::close(fd);
            Fail(path, "cannot read", error);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> FileStore::ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    // substr clamps to the text's length, so a file shorter than three bytes simply compares
    // unequal.
    if (bytes && std::string_view(*bytes).substr(0, kBom.size()) == kBom) bytes->erase(0, kBom.size());
    return bytes;
}

bool FileStore::Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

namespace {
// WriteAtomic's temporary names: "<target>.tmp-" and six characters from mkstemp.
bool IsTemporaryName(const std::string& name) {
    auto at = name.rfind(".tmp-");
    // "a.json.tmp-Ab12Cd" has the marker at 6 and a size of 17 = 6 + 5 + 6. A marker at 0 is
    // refused, as no target name stands before it.
    return at != std::string::npos && at > 0 && name.size() == at + 5 + 6;
}
}  // namespace

int FileStore::RemoveStaleTemporaries(const std::string& folder, double minimumAgeSeconds) {
    namespace fs = std::filesystem;
    std::error_code error;
    int removed = 0;
    const auto now = fs::file_time_type::clock::now();
    // With the error code passed in, a folder that cannot be opened gives an empty range and the
    // result is 0.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || !IsTemporaryName(entry.path().filename().string())) continue;
        auto written = entry.last_write_time(error);
        // A file whose age cannot be read is kept. One stamped in the future has a negative age,
        // so it stays for any minimum of zero or more.
        if (error || std::chrono::duration<double>(now - written).count() < minimumAgeSeconds) continue;
        if (fs::remove(entry.path(), error)) ++removed;
    }
    return removed;
}
