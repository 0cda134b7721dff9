/*
 * Implements the Windows file, search, folder and local-time calls over POSIX descriptors and
 * paths. A handle from HandleTable holds either a FileObject, which owns one descriptor, or a
 * FindObject, which holds the sorted names a search has still to give. Windows share modes are
 * modelled with flock: CreateFileW takes a shared or exclusive lock, and IsHeldOpen tests for it
 * before a delete or rename. Each counted call asks FaultStrikes whether the injected fault is
 * due, and the folder-changing calls tell the observer before they act. GetLocalTime answers a
 * pinned time while one is set.
 */
#include "platform/kernel/FileApi.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/ErrorApi.h"
#include "platform/kernel/FileFault.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/PosixPath.h"
#include "platform/kernel/Unicode.h"
#include "platform/kernel/UniqueFd.h"
#include "platform/kernel/Win32Error.h"

namespace {

using platform::HandleTable;
using platform::KernelObjectKind;
using platform::UniqueFd;

// Pseudo-handles that never enter the handle table: CloseHandle accepts both as a success, and
// DuplicateHandle accepts only CURRENT_PROCESS as either process.
const HANDLE CURRENT_PROCESS = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
const HANDLE CURRENT_THREAD = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// The flock that CreateFileW takes on this descriptor stands for the handle's share mode. Both
// stay as long as the FileObject lives, which is until the last shared_ptr from a table lookup is
// dropped.
class FileObject final : public platform::KernelObject
{
public:
    explicit FileObject(UniqueFd fd)
        : m_fd(std::move(fd))
    {}
    KernelObjectKind GetKind() const override { return KernelObjectKind::File; }
    int GetFd() const { return m_fd.Get(); }

private:
    UniqueFd m_fd;
};

// A search: the folder and the names still to give, in byte order.
class FindObject final : public platform::KernelObject
{
public:
    // Rest is sorted in descending byte order so that back() is the next name in ascending order
    // and each step is a cheap pop_back.
    FindObject(std::string folder, std::vector<std::string> rest)
        : Folder(std::move(folder))
        , Rest(std::move(rest))
    {}
    KernelObjectKind GetKind() const override { return KernelObjectKind::Find; }

    const std::string Folder;
    std::vector<std::string> Rest; // the last is next
};

// Null, with ERROR_INVALID_HANDLE set, when GetAs yields no FileObject for the handle.
std::shared_ptr<FileObject> FindFile(HANDLE handle)
{
    std::shared_ptr<FileObject> file = HandleTable::GetInstance().GetAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Resolved POSIX path of a Windows path; empty for a null or empty name.
std::string ResolvedPath(LPCWSTR name, platform::PathUse use = platform::PathUse::Existing)
{
    // The empty string is the failure value: callers turn it into ERROR_PATH_NOT_FOUND or an
    // ENOENT error.
    if (!name || !*name)
        return {};
    return platform::ResolveCaseInsensitive(platform::ToPosixPath(name), use);
}

// A folder named with a trailing separator is the same folder.
std::string WithoutTrailingSlash(std::string path)
{
    // A lone root survives: "a/b//" becomes "a/b", and "///" becomes "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// ENOENT is mapped together with the path it concerns; every other errno is mapped on its own.
void SetErrorForPath(int error, const std::string& path)
{
    if (error == ENOENT)
        SetLastError(platform::MissingPathError(path));
    else
        platform::SetLastErrorFromErrno(error);
}

// Example: tv_sec 0, tv_nsec 0 gives 11'644'473'600 * 10'000'000 = 116'444'736'000'000'000 ticks,
// which is split into its low and high 32 bits.
FILETIME ToFileTime(const timespec& time)
{
    // 100-nanosecond intervals since 1601-01-01.
    constexpr uint64_t EPOCH_DIFFERENCE_SECONDS = 11'644'473'600;
    const uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + EPOCH_DIFFERENCE_SECONDS) * 10'000'000 +
                           static_cast<uint64_t>(time.tv_nsec) / 100;
    return FILETIME{.dwLowDateTime = static_cast<DWORD>(ticks),
                    .dwHighDateTime = static_cast<DWORD>(ticks >> 32)};
}

// Only three answers: a directory, or read-only versus normal, decided by the owner's write bit
// alone.
DWORD AttributesOf(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// errno is left as the last call set it, so callers such as IsHeldOpen can read it after a
// failure.
int RetryOnInterrupt(int (*call)(int, int), int fd, int argument)
{
    int result;
    do {
        result = call(fd, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Wraps ::flock as a plain int(int, int) function so it can be passed to RetryOnInterrupt.
int FlockCall(int fd, int operation)
{
    return ::flock(fd, operation);
}

// Windows refuses to delete or rename a file that an open handle does not share for deletion;
// here any handle of ours holding the file (its flock) stands for that.
bool IsHeldOpen(const std::string& path)
{
    // The open makes a new open file description, and flock locks belong to descriptions, so this
    // non-blocking exclusive try conflicts with any lock a FileObject holds, shared or exclusive.
    // A file that cannot be opened counts as not held, and a lock won here goes away when fd
    // closes.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return fd.IsValid() && RetryOnInterrupt(FlockCall, fd.Get(), LOCK_EX | LOCK_NB) != 0 &&
           errno == EWOULDBLOCK;
}

// Opens without O_TRUNC: truncation waits until the share lock is ours.
UniqueFd OpenForDisposition(const std::string& path, int mode, DWORD disposition, bool& existed)
{
    // existed tells the caller whether the file was there before this open; CreateFileW bases
    // truncation and ERROR_ALREADY_EXISTS on it.
    existed = true;
    switch (disposition) {
    case CREATE_NEW:
        existed = false;
        return UniqueFd(::open(path.c_str(), mode | O_CREAT | O_EXCL, 0666));
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        // Two rounds cover races. If the plain open sees ENOENT and another process creates the
        // file before the O_EXCL open, the EEXIST sends the loop back to open the file as it now
        // is. After two such losses the result is invalid, and errno holds the last failure.
        for (int attempt = 0; attempt < 2; ++attempt) {
            UniqueFd fd(::open(path.c_str(), mode));
            if (fd.IsValid() || errno != ENOENT)
                return fd;
            fd.Reset(::open(path.c_str(), mode | O_CREAT | O_EXCL, 0666));
            if (fd.IsValid() || errno != EEXIST) {
                existed = false;
                return fd;
            }
        }
        return UniqueFd();
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
        return UniqueFd(::open(path.c_str(), mode));
    default:
        // Any other disposition fails as EINVAL, which CreateFileW maps through SetErrorForPath.
        errno = EINVAL;
        return UniqueFd();
    }
}

// The injected fault: -1 when none waits, else the counted calls still to pass.
std::atomic<int> g_fault_skip{-1};
// The errno that the struck call reports.
std::atomic<int> g_fault_error{0};
// The stop is exchanged to null as it fires, so it runs at most once.
std::atomic<void (*)()> g_fault_stop{nullptr};
std::atomic<bool> g_stop_passes_closes{false};
// Set just before the stop runs, because the stop may throw or end the process.
std::atomic<platform::FileCall> g_struck_call{platform::FileCall::None};

// A function-local static, built on first use; it is replaced only through ObserveFolderCalls.
std::function<void(platform::FolderCall, std::u16string_view, std::u16string_view)>& FolderObserver()
{
    static std::function<void(platform::FolderCall, std::u16string_view, std::u16string_view)> observer;
    return observer;
}

// Set after the observer, cleared before it goes: other threads look only at this.
std::atomic<bool> g_observing{false};

// Null names reach the observer as empty views.
void Observe(platform::FolderCall call, LPCWSTR first, LPCWSTR second = nullptr)
{
    if (g_observing.load(std::memory_order_acquire))
        FolderObserver()(call, first != nullptr ? first : u"", second != nullptr ? second : u"");
}

// True, with the last error set, when this counted call is the one to fail.
bool FaultStrikes(platform::FileCall call, bool close = false)
{
    // Each counted call lowers the counter with a compare-exchange, and the call that finds 0 is
    // struck. Example: with skip 2, the first call takes 2 to 1 and the second takes 1 to 0, both
    // passing; the third takes 0 to -1 and fails. A failed exchange reloads skip and tries again.
    // A counter cleared to -1 by another thread ends the loop.
    int skip = g_fault_skip.load();
    while (skip >= 0) {
        // A close that meets a due stop under pass_closes leaves the counter at 0, so the next
        // counted call that is not a close takes the stop.
        if (skip == 0 && close && g_stop_passes_closes.load() && g_fault_stop.load() != nullptr)
            return false;
        if (g_fault_skip.compare_exchange_weak(skip, skip - 1)) {
            if (skip != 0)
                return false;
            g_struck_call = call;
            // The last error is set after the stop returns; a stop that throws or ends the process
            // never reaches it.
            if (void (*stop)() = g_fault_stop.exchange(nullptr))
                stop();
            platform::SetLastErrorFromErrno(g_fault_error.load());
            return true;
        }
    }
    return false;
}

// stat follows symbolic links, and st_ctim stands in for the creation time. Directories keep a
// zero size. The name is cut to MAX_PATH - 1 UTF-16 units so the terminator always fits.
bool FillFindData(const std::string& path, const std::string& found_name, LPWIN32_FIND_DATAW find_data)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        SetErrorForPath(errno, path);
        return false;
    }
    *find_data = WIN32_FIND_DATAW{};
    find_data->dwFileAttributes = AttributesOf(info);
    find_data->ftCreationTime = ToFileTime(info.st_ctim);
    find_data->ftLastAccessTime = ToFileTime(info.st_atim);
    find_data->ftLastWriteTime = ToFileTime(info.st_mtim);
    if (!S_ISDIR(info.st_mode)) {
        find_data->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(info.st_size) >> 32);
        find_data->nFileSizeLow = static_cast<DWORD>(info.st_size);
    }
    const std::u16string wide_name = platform::Utf8ToUtf16(found_name);
    const size_t length = std::min<size_t>(wide_name.size(), MAX_PATH - 1);
    std::copy_n(wide_name.begin(), length, find_data->cFileName);
    find_data->cFileName[length] = 0;
    return true;
}

} // namespace

namespace platform {

// The error and the struck kind are stored before skip arms the fault, so a call that sees the new
// count also sees this error.
void InjectFileFault(int skip, int posix_error)
{
    g_struck_call = FileCall::None;
    g_fault_error = posix_error;
    g_fault_skip = skip;
}

// Stores the stop and pass_closes before skip, so the fault is armed only after they are in place.
void InjectFileStop(int skip, void (*stop)(), bool pass_closes)
{
    g_struck_call = FileCall::None;
    g_fault_stop = stop;
    g_stop_passes_closes = pass_closes;
    g_fault_skip = skip;
}

// StruckFileCall keeps its value; only the waiting fault and its stop are dropped.
void ClearFileFault()
{
    g_fault_skip = -1;
    g_fault_stop = nullptr;
}

bool IsFileFaultPending()
{
    return g_fault_skip.load() >= 0;
}

FileCall StruckFileCall()
{
    return g_struck_call.load();
}

void ObserveFolderCalls(std::function<void(FolderCall, std::u16string_view, std::u16string_view)> observer)
{
    // g_observing ends true only for a non-empty observer.
    g_observing.store(false, std::memory_order_release);
    FolderObserver() = std::move(observer);
    g_observing.store(static_cast<bool>(FolderObserver()), std::memory_order_release);
}

} // namespace platform

// The order matters: the fault check and argument checks come first, then an open that never
// truncates, a directory check, the share lock, and only then truncation and registration.
HANDLE CreateFileW(LPCWSTR file_name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES,
                   DWORD creation_disposition, DWORD, HANDLE)
{
    const std::string path = ResolvedPath(file_name);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool reading = (desired_access & GENERIC_READ) != 0;
    const bool writing = (desired_access & GENERIC_WRITE) != 0;
    // The fault strikes before anything is opened, so a failed create leaves no new file behind.
    if (writing && FaultStrikes(platform::FileCall::Create))
        return INVALID_HANDLE_VALUE;
    if (creation_disposition == TRUNCATE_EXISTING && !writing) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Access without GENERIC_READ or GENERIC_WRITE opens read-only.
    const int mode = (writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY) | O_CLOEXEC;

    bool existed = true;
    UniqueFd fd = OpenForDisposition(path, mode, creation_disposition, existed);
    if (!fd.IsValid()) {
        SetErrorForPath(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // A directory opens read-only on POSIX but is refused here with ERROR_ACCESS_DENIED; fd is
    // released on this return as on the others.
    if (::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }

    // Example: GENERIC_WRITE with FILE_SHARE_READ locks exclusively, as does a share mode of 0,
    // while GENERIC_READ with FILE_SHARE_READ locks shared. Two shared lockers therefore coexist,
    // but an exclusive one excludes every other.
    const bool exclusive = share_mode == 0 || (writing && (share_mode & FILE_SHARE_WRITE) == 0);
    if (RetryOnInterrupt(FlockCall, fd.Get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        platform::SetLastErrorFromErrno(errno); // EWOULDBLOCK: ERROR_SHARING_VIOLATION
        return INVALID_HANDLE_VALUE;
    }
    // Truncation comes only after the lock is won, so a file held by another handle is refused
    // without being emptied; a file already empty is left alone.
    const bool truncate =
        creation_disposition == TRUNCATE_EXISTING || (creation_disposition == CREATE_ALWAYS && existed);
    if (truncate && info.st_size != 0) {
        int result;
        do {
            result = ::ftruncate(fd.Get(), 0);
        } while (result < 0 && errno == EINTR);
        if (result != 0) {
            platform::SetLastErrorFromErrno(errno);
            return INVALID_HANDLE_VALUE;
        }
    }
    HANDLE handle = HandleTable::GetInstance().Add(std::make_shared<FileObject>(std::move(fd)));
    // CREATE_ALWAYS and OPEN_ALWAYS report an existing file with ERROR_ALREADY_EXISTS even though
    // the call succeeds.
    const bool report_existing =
        existed && (creation_disposition == CREATE_ALWAYS || creation_disposition == OPEN_ALWAYS);
    SetLastError(report_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read, void* overlapped)
{
    // With an OVERLAPPED the offset is absolute and pread leaves the file position as it was.
    // Example: OffsetHigh 1 and Offset 16 read from byte 4'294'967'312. Without one, read advances
    // the position.
    const auto* at = static_cast<const OVERLAPPED*>(overlapped);
    off_t offset = at ? static_cast<off_t>(uint64_t{at->OffsetHigh} << 32 | at->Offset) : 0;
    if (bytes_read)
        *bytes_read = 0;
    const std::shared_ptr<FileObject> file = FindFile(handle);
    if (!file)
        return FALSE;
    // A null buffer is accepted only for a read of zero bytes.
    if (!buffer && bytes_to_read != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    // Loops until the request is filled or the end of the file is reached, retrying on EINTR.
    while (done < bytes_to_read) {
        const ssize_t count = at ? ::pread(file->GetFd(), bytes + done, bytes_to_read - done, offset + done)
                                 : ::read(file->GetFd(), bytes + done, bytes_to_read - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            // EBADF here means a handle opened without read access; bytes_read still reports what
            // arrived before the failure.
            SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : platform::Win32ErrorFromErrno(errno));
            if (bytes_read)
                *bytes_read = done;
            return FALSE;
        }
        if (count == 0)
            break; // end of file: a short read is a success
        done += static_cast<DWORD>(count);
    }
    if (bytes_read)
        *bytes_read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written, void*)
{
    if (bytes_written)
        *bytes_written = 0;
    const std::shared_ptr<FileObject> file = FindFile(handle);
    if (!file)
        return FALSE;
    if (!buffer && bytes_to_write != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    // A struck write first writes the lower half of the request (10 bytes give 5) and then fails
    // with the injected error, reporting the half that went out.
    if (FaultStrikes(platform::FileCall::Write)) {
        const int error = g_fault_error.load();
        const ssize_t half = ::write(file->GetFd(), bytes, bytes_to_write / 2);
        platform::SetLastErrorFromErrno(error);
        if (bytes_written)
            *bytes_written = half > 0 ? static_cast<DWORD>(half) : 0;
        return FALSE;
    }
    // A write that returns 0 bytes is treated as ENOSPC so the loop cannot spin.
    while (done < bytes_to_write) {
        const ssize_t count = ::write(file->GetFd(), bytes + done, bytes_to_write - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int error = count < 0 ? errno : ENOSPC;
            SetLastError(error == EBADF ? ERROR_ACCESS_DENIED : platform::Win32ErrorFromErrno(error));
            if (bytes_written)
                *bytes_written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(count);
    }
    if (bytes_written)
        *bytes_written = done;
    return TRUE;
}

// Example: distance -1 with no high part and FILE_END on a 100-byte file moves to 99. With a high
// part of 0 and a distance of -1, the target is 4'294'967'295. ERROR_SUCCESS is set on success so
// a caller can tell a real low part of 0xFFFFFFFF from INVALID_SET_FILE_POINTER.
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distance_high, DWORD move_method)
{
    const std::shared_ptr<FileObject> file = FindFile(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    if (move_method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Without distance_high, distance is sign-extended; with it, the two values form one 64-bit
    // offset, high part first.
    const int64_t offset =
        distance_high
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                   static_cast<uint32_t>(distance))
            : static_cast<int64_t>(distance);
    int64_t base = 0;
    if (move_method == FILE_CURRENT) {
        base = ::lseek(file->GetFd(), 0, SEEK_CUR);
    } else if (move_method == FILE_END) {
        struct stat info;
        base = ::fstat(file->GetFd(), &info) == 0 ? info.st_size : -1;
    }
    if (base < 0) {
        platform::SetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t target = base + offset;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part, targets past 32 bits are refused, since the return value alone could
    // not carry them.
    if (!distance_high && target > 0xFFFF'FFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(file->GetFd(), target, SEEK_SET) < 0) {
        platform::SetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    if (distance_high)
        *distance_high = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

// The size is split into two DWORDs, and ERROR_SUCCESS is set so a low part equal to
// INVALID_FILE_SIZE can be told from a failure.
DWORD GetFileSize(HANDLE handle, LPDWORD size_high)
{
    const std::shared_ptr<FileObject> file = FindFile(handle);
    if (!file)
        return INVALID_FILE_SIZE;
    struct stat info;
    if (::fstat(file->GetFd(), &info) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    if (size_high)
        *size_high = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

// A struck flush returns before fsync, with the injected error already set.
BOOL FlushFileBuffers(HANDLE handle)
{
    const std::shared_ptr<FileObject> file = FindFile(handle);
    if (!file || FaultStrikes(platform::FileCall::FlushFile))
        return FALSE;
    if (::fsync(file->GetFd()) != 0 && errno != EINVAL) { // EINVAL: a file that cannot be synced
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// Only file handles are counted, and the entry is removed even when the fault strikes, so a failed
// close still closes.
BOOL CloseHandle(HANDLE handle)
{
    if (handle == CURRENT_PROCESS || handle == CURRENT_THREAD)
        return TRUE;
    HandleTable& table = HandleTable::GetInstance();
    const std::shared_ptr<platform::KernelObject> object = table.Get(handle);
    // Find handles close with FindClose and heaps with HeapDestroy, as on Windows.
    if (!object || object->GetKind() == KernelObjectKind::Find ||
        object->GetKind() == KernelObjectKind::Heap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const bool fails =
        object->GetKind() == KernelObjectKind::File && FaultStrikes(platform::FileCall::Close, true);
    // The FileObject, and with it the descriptor and its lock, lives on while another thread still
    // holds a shared_ptr from a lookup.
    table.Remove(handle);
    return fails ? FALSE : TRUE;
}

// The observer sees the caller's name before resolution. fsync on the opened folder makes its
// entry changes durable, and EINVAL is ignored as it is for files.
BOOL FlushFolderBuffers(LPCWSTR folder)
{
    Observe(platform::FolderCall::Flush, folder);
    const std::string path = ResolvedPath(folder);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (FaultStrikes(platform::FileCall::FlushFolder))
        return FALSE;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsValid()) {
        SetErrorForPath(errno, path);
        return FALSE;
    }
    if (::fsync(fd.Get()) != 0 && errno != EINVAL) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    return CURRENT_PROCESS;
}

// Both processes must be CURRENT_PROCESS. A file handle gets a new FileObject over a dup of its
// descriptor; any other accepted kind shares the same object under a second handle.
BOOL DuplicateHandle(HANDLE source_process, HANDLE source, HANDLE target_process, LPHANDLE target, DWORD,
                     BOOL, DWORD options)
{
    if (source_process != CURRENT_PROCESS || target_process != CURRENT_PROCESS) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HandleTable& table = HandleTable::GetInstance();
    std::shared_ptr<platform::KernelObject> object = table.Get(source);
    if (!object || object->GetKind() == KernelObjectKind::Find ||
        object->GetKind() == KernelObjectKind::Heap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The dup shares the open file description, so the lock stays held, and IsHeldOpen keeps
    // seeing it, until both handles are closed.
    if (const auto file = std::dynamic_pointer_cast<FileObject>(object)) {
        // dup() shares the open file description: the position and the share lock go with it.
        UniqueFd copy(::fcntl(file->GetFd(), F_DUPFD_CLOEXEC, 0));
        if (!copy.IsValid()) {
            platform::SetLastErrorFromErrno(errno);
            return FALSE;
        }
        object = std::make_shared<FileObject>(std::move(copy));
    }
    *target = table.Add(std::move(object));
    if (options & DUPLICATE_CLOSE_SOURCE)
        table.Remove(source);
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR file_name, LPWIN32_FIND_DATAW find_data)
{
    if (!file_name || !*file_name || !find_data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = WithoutTrailingSlash(platform::ToPosixPath(file_name));
    const size_t slash = path.rfind('/');
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string found_name = pattern;
    std::string folder;
    std::vector<std::string> rest;
    // No slash lists ".", a slash at the start lists "/", and otherwise the part before the last
    // slash is listed.
    if (pattern.find_first_of("*?") != std::string::npos) {
        folder = platform::ResolveCaseInsensitive(
            slash == std::string::npos ? std::string(".")
                                       : (slash == 0 ? std::string("/") : path.substr(0, slash)));
        // Windows' "*.*" also matches names without a dot.
        const std::string glob = pattern == "*.*" ? "*" : pattern;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != ".." && ::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
                    rest.push_back(name);
            }
            ::closedir(dir);
        } else {
            SetErrorForPath(errno, folder + "/");
            return INVALID_HANDLE_VALUE;
        }
        // A listing with no match gives ERROR_FILE_NOT_FOUND and no handle.
        if (rest.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // std::greater gives descending byte order, so back() holds the smallest name.
        std::sort(rest.begin(), rest.end(), std::greater<>());
        found_name = rest.back();
        rest.pop_back();
        path = folder == "/" ? "/" + found_name : folder + "/" + found_name;
    } else {
        // The name is taken from the resolved path, so it carries the case found on disk.
        path = platform::ResolveCaseInsensitive(path);
        const size_t resolved_slash = path.rfind('/');
        found_name = resolved_slash == std::string::npos ? path : path.substr(resolved_slash + 1);
    }
    // If the first entry cannot be stat'ed, the whole search fails, whereas FindNextFileW passes
    // over such an entry.
    if (!FillFindData(path, found_name, find_data))
        return INVALID_HANDLE_VALUE;
    return HandleTable::GetInstance().Add(std::make_shared<FindObject>(std::move(folder), std::move(rest)));
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW find_data)
{
    const std::shared_ptr<FindObject> search = HandleTable::GetInstance().GetAs<FindObject>(find);
    if (!search || !find_data) {
        // A handle that is not a search counts as invalid even when find_data is also null.
        SetLastError(!search ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A name gone since the search began is passed over, as the system's own listing would be
    // read after it went.
    while (!search->Rest.empty()) {
        const std::string name = std::move(search->Rest.back());
        search->Rest.pop_back();
        const std::string path = search->Folder == "/" ? "/" + name : search->Folder + "/" + name;
        if (FillFindData(path, name, find_data))
            return TRUE;
    }
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

// Only search handles are accepted, the mirror image of CloseHandle.
BOOL FindClose(HANDLE find)
{
    HandleTable& table = HandleTable::GetInstance();
    const std::shared_ptr<platform::KernelObject> object = table.Get(find);
    if (!object || object->GetKind() != KernelObjectKind::Find) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    table.Remove(find);
    return TRUE;
}

// A null, empty or unresolvable name is reported through the ENOENT mapping.
DWORD GetFileAttributesW(LPCWSTR file_name)
{
    const std::string path = ResolvedPath(file_name);
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        SetErrorForPath(path.empty() ? ENOENT : errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(info);
}

// The trailing separator is dropped before resolution, so "new/" names the same folder as "new".
BOOL CreateDirectoryW(LPCWSTR path_name, LPSECURITY_ATTRIBUTES)
{
    if (!path_name || !*path_name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string path =
        platform::ResolveCaseInsensitive(WithoutTrailingSlash(platform::ToPosixPath(path_name)));
    // The 0755 mode is further narrowed by the process umask.
    if (::mkdir(path.c_str(), 0755) != 0) {
        SetLastError(errno == EEXIST                       ? ERROR_ALREADY_EXISTS
                     : errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                           : platform::Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// rmdir refuses a folder that is not empty; a path that names a file gives ERROR_DIRECTORY.
BOOL RemoveDirectoryW(LPCWSTR path_name)
{
    const std::string path = WithoutTrailingSlash(ResolvedPath(path_name));
    if (path.empty() || ::rmdir(path.c_str()) != 0) {
        const int error = path.empty() ? ENOENT : errno;
        if (error == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            SetErrorForPath(error, path);
        return FALSE;
    }
    return TRUE;
}

// lstat judges the entry itself, so a symbolic link is unlinked rather than its target, even one
// that points at a folder.
BOOL DeleteFileW(LPCWSTR file_name)
{
    Observe(platform::FolderCall::Delete, file_name);
    // A delete counts only while a stop waits, so a plain InjectFileFault never spends its count
    // on a delete.
    if (g_fault_stop.load() != nullptr && FaultStrikes(platform::FileCall::Delete))
        return FALSE;
    const std::string path = ResolvedPath(file_name);
    struct stat info;
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
        SetErrorForPath(path.empty() ? ENOENT : errno, path);
        return FALSE;
    }
    if (S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (IsHeldOpen(path)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        SetErrorForPath(errno, path);
        return FALSE;
    }
    return TRUE;
}

// Only MOVEFILE_REPLACE_EXISTING among the flags changes the outcome here.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR replacement, DWORD flags)
{
    Observe(platform::FolderCall::Rename, existing, replacement);
    if (FaultStrikes(platform::FileCall::Move))
        return FALSE;
    // A source named as it is needs no case-blind search (the search would look at it first).
    struct stat from_info;
    std::string from = existing && *existing ? platform::ToPosixPath(existing) : std::string();
    // The source's exact spelling is tried with one lstat before the case-blind resolution.
    const bool exact = !from.empty() && ::lstat(from.c_str(), &from_info) == 0;
    if (!exact)
        from = ResolvedPath(existing);
    platform::ResolvedEntry target = replacement && *replacement
                                         ? platform::ResolveEntry(platform::ToPosixPath(replacement))
                                         : platform::ResolvedEntry{};
    std::string to = std::move(target.Path);
    if (from.empty() || to.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!exact && ::lstat(from.c_str(), &from_info) != 0) {
        SetErrorForPath(errno, from);
        return FALSE;
    }
    const struct stat& to_info = target.Info;
    const bool replaces = target.Exists;
    if (replaces) {
        // Same device and inode means the target is the source under another case. This needs no
        // replace flag, and the target is resolved again with PathUse::NewName instead of naming
        // the source itself.
        if (to_info.st_dev == from_info.st_dev && to_info.st_ino == from_info.st_ino) {
            // The target is the source under another case: a rename that changes only the case.
            to = ResolvedPath(replacement, platform::PathUse::NewName);
        } else if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        } else if (S_ISDIR(to_info.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    // A target that is not there is held by no one.
    if ((S_ISREG(from_info.st_mode) && IsHeldOpen(from)) || (replaces && IsHeldOpen(to))) {
        // A source is checked only when it is a regular file, and a target only when it exists.
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // ENOENT is mapped against the target path.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetErrorForPath(errno, to);
        return FALSE;
    }
    return TRUE;
}

// The last error is set only on failure.
BOOL PathFileExistsW(LPCWSTR path_name)
{
    struct stat info;
    // Named as it is: one look (a save checks hundreds of its files).
    if (path_name && *path_name && ::stat(platform::ToPosixPath(path_name).c_str(), &info) == 0)
        return TRUE;
    // Only reached when the exact spelling was not found.
    const std::string path = ResolvedPath(path_name);
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        SetErrorForPath(path.empty() ? ENOENT : errno, path);
        return FALSE;
    }
    return TRUE;
}

namespace {

// Guards g_pinned_time; PinLocalTime with null unpins it.
std::mutex g_pinned_time_lock;
std::optional<SYSTEMTIME> g_pinned_time;

} // namespace

void platform::PinLocalTime(const SYSTEMTIME* time)
{
    const std::lock_guard lock(g_pinned_time_lock);
    g_pinned_time = time != nullptr ? std::optional<SYSTEMTIME>(*time) : std::nullopt;
}

// A pinned time is copied under the lock and returned unchanged.
void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    {
        const std::lock_guard lock(g_pinned_time_lock);
        if (g_pinned_time) {
            *time = *g_pinned_time;
            return;
        }
    }
    // The clock is read once, so the milliseconds and the calendar fields come from the same
    // instant; tm_year counts from 1900 and tm_mon from 0.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    *time = SYSTEMTIME{.wYear = static_cast<WORD>(local.tm_year + 1900),
                       .wMonth = static_cast<WORD>(local.tm_mon + 1),
                       .wDayOfWeek = static_cast<WORD>(local.tm_wday),
                       .wDay = static_cast<WORD>(local.tm_mday),
                       .wHour = static_cast<WORD>(local.tm_hour),
                       .wMinute = static_cast<WORD>(local.tm_min),
                       .wSecond = static_cast<WORD>(local.tm_sec),
                       .wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000)};
}
