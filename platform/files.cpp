/*
 * Wraps POSIX file descriptors for reading and writing files and turns errno values into
 * EInOutError messages. InputFile reads through a buffer whose read size grows fourfold with each
 * refill up to kBufferSize and falls back to kFirstRead after a seek elsewhere. CopyTo hands bytes
 * already buffered to OutputFile::Write and the rest of a regular file to OutputFile::AppendRange,
 * which merges adjacent ranges and copies them in the kernel with copy_file_range, or with pread
 * and write where that is refused. OutputFile never holds buffered bytes and a pending range at
 * once: Write flushes the range first and AppendRange flushes the buffer first, so bytes reach the
 * file in the order given.
 */
#include "files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// This is both the ceiling of the read buffer and the size of the write buffer: 1 MiB.
constexpr std::size_t kBufferSize = 1 << 20;
// Copies between files are handed to the system in pieces of this size at most.
constexpr std::int64_t kRangeFlushSize = std::int64_t{8} << 20;
// Error codes for the two failures that have no errno of their own.
constexpr int kReadBeyondEndCode = 100;
constexpr int kDiskFullCode = 101;

std::string MessageFor(int errnoCode) {
    // The errno values the program tells apart get fixed messages; any other code gives "I/O
    // error" and its number, for example "I/O error 5".
    switch (errnoCode) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return "File access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case ENAMETOOLONG:
        return "Invalid filename";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errnoCode);
    }
}

[[noreturn]] void ThrowErrno() {
    throw EInOutError::FromErrno(errno);
}

int OpenOrThrow(const std::string& path, int flags, mode_t mode = 0) {
    // An empty name is no file at all, whatever the system makes of it.
    if (path.empty())
        throw EInOutError::FromErrno(ENOENT);
    // An embedded zero byte would end the C string early and open a shorter path, so such a name
    // is refused.
    if (path.find('\0') != std::string::npos)
        throw EInOutError::FromErrno(ENAMETOOLONG);
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs started later; open is retried when a
        // signal interrupts it.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowErrno();
    return fd;
}

} // namespace

EInOutError::EInOutError(int code, const std::string& message)
    : std::runtime_error(message), ErrorCode(code) {}

// Both disk-full errno values become the one DiskFull error, so callers see kDiskFullCode
// whichever one the system reported.
EInOutError EInOutError::FromErrno(int errnoCode) {
    if (errnoCode == ENOSPC || errnoCode == EDQUOT)
        return DiskFull();
    return EInOutError(errnoCode, MessageFor(errnoCode));
}

EInOutError EInOutError::ReadBeyondEnd() {
    return EInOutError(kReadBeyondEndCode, "Read beyond end of file");
}

EInOutError EInOutError::DiskFull() {
    return EInOutError(kDiskFullCode, "Disk full");
}

// ---------------------------------------------------------------------------------------------

InputFile::InputFile(const std::string& path) : fd_(OpenOrThrow(path, O_RDONLY)) {}

InputFile::~InputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The size is read anew on each call, so growth of the file is seen.
std::int64_t InputFile::Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        ThrowErrno();
    return st.st_size;
}

void InputFile::Seek(std::int64_t offset) {
    if (offset < 0)
        throw EInOutError::FromErrno(EINVAL);
    // Staying at the same offset keeps the grown read size, while moving anywhere else starts
    // small reads again. The buffered bytes are kept and still serve reads that fall inside them.
    if (offset != position_)
        nextRead_ = kFirstRead;
    position_ = offset;
}

std::size_t InputFile::FillBuffer(std::size_t wanted) {
    // The request is raised to the current read-ahead and capped at kBufferSize: if nextRead_ is
    // 4096, a 10-byte read fills 4096 bytes and the next fill reads 16384.
    wanted = std::min(std::max(wanted, nextRead_), kBufferSize);
    nextRead_ = std::min(nextRead_ * 4, kBufferSize);
    // Grown only as far as reads need: analysing a file reads a few kilobytes at most.
    if (buffer_.size() < wanted)
        buffer_.resize(wanted);
    // The buffer is refilled from position_, and whatever it held before is dropped.
    bufferStart_ = position_;
    bufferLength_ = 0;
    while (bufferLength_ < wanted) {
        // pread leaves the descriptor's offset alone, so the read position lives only in
        // position_; short reads are repeated until wanted or end of file.
        const ssize_t n = ::pread(fd_, buffer_.data() + bufferLength_, wanted - bufferLength_,
                                  bufferStart_ + static_cast<std::int64_t>(bufferLength_));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno();
        }
        if (n == 0)
            break;
        bufferLength_ += static_cast<std::size_t>(n);
    }
    // Fewer bytes than wanted means end of file was reached, and zero means position_ is at or
    // past it.
    return bufferLength_;
}

std::size_t InputFile::Read(std::span<std::uint8_t> dest) {
    std::size_t done = 0;
    while (done < dest.size()) {
        const std::int64_t inBuffer = position_ - bufferStart_;
        // Serves what the buffer holds at position_ first, then refills for the part still
        // missing.
        if (inBuffer >= 0 && inBuffer < static_cast<std::int64_t>(bufferLength_)) {
            const std::size_t offset = static_cast<std::size_t>(inBuffer);
            const std::size_t n = std::min(dest.size() - done, bufferLength_ - offset);
            std::memcpy(dest.data() + done, buffer_.data() + offset, n);
            done += n;
            position_ += static_cast<std::int64_t>(n);
            continue;
        }
        // At end of file the loop stops short, and done tells the caller how much was read.
        if (FillBuffer(dest.size() - done) == 0)
            break;
    }
    return done;
}

void InputFile::ReadExact(std::span<std::uint8_t> dest) {
    // On a short read the bytes that were read are still in dest and position_ has moved past
    // them.
    if (Read(dest) != dest.size())
        throw EInOutError::ReadBeyondEnd();
}

// Moves position_ to the next byte equal to value and returns its offset, scanning one buffer at a
// time; at end of file it returns -1 with position_ left at the end.
std::int64_t InputFile::SkipTo(std::uint8_t value) {
    for (;;) {
        const std::int64_t inBuffer = position_ - bufferStart_;
        if (inBuffer < 0 || inBuffer >= static_cast<std::int64_t>(bufferLength_)) {
            // FillBuffer(1) still reads the full read-ahead, so the read size grows with each
            // miss.
            if (FillBuffer(1) == 0)
                return -1;
            continue;
        }
        const std::size_t offset = static_cast<std::size_t>(inBuffer);
        const void* hit = std::memchr(buffer_.data() + offset, value, bufferLength_ - offset);
        if (hit != nullptr) {
            position_ = bufferStart_ + (static_cast<const std::uint8_t*>(hit) - buffer_.data());
            return position_;
        }
        position_ = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
    }
}

std::int64_t InputFile::CopyableSize() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        ThrowErrno();
    // Only regular files give a size for copying by range; anything else gives -1, and CopyTo then
    // reads through the buffer.
    copyableSize_ = S_ISREG(st.st_mode) ? st.st_size : -1;
    copyableSizeKnown_ = true;
    return copyableSize_;
}

std::size_t InputFile::CopyTo(OutputFile& destination, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t inBuffer = position_ - bufferStart_;
        if (inBuffer >= 0 && inBuffer < static_cast<std::int64_t>(bufferLength_)) {
            // Bytes read ahead already: hand them over as they are.
            const std::size_t offset = static_cast<std::size_t>(inBuffer);
            const std::size_t n = std::min(count - done, bufferLength_ - offset);
            // Buffered bytes go through the output's buffer, and Write flushes any pending range
            // first, so their order is kept.
            destination.Write({buffer_.data() + offset, n});
            done += n;
            position_ += static_cast<std::int64_t>(n);
            continue;
        }
        const std::int64_t wanted = static_cast<std::int64_t>(count - done);
        std::int64_t size = copyableSizeKnown_ ? copyableSize_ : CopyableSize();
        // The file may have grown since its size was taken; it is taken again at the end.
        if (size >= 0 && size - position_ < wanted)
            size = CopyableSize();
        if (size < 0) {
            // The input is not a regular file: the bytes are read into the buffer, and the top of
            // the loop copies them out.
            if (FillBuffer(count - done) == 0)
                break;
            continue;
        }
        const std::int64_t n = std::min(wanted, size - position_);
        // Nothing is left before the known end, so the copy stops short and reports what was done.
        if (n <= 0)
            break;
        // The bytes are only recorded as a range here; they reach the output when the range is
        // flushed.
        destination.AppendRange(fd_, position_, n);
        done += static_cast<std::size_t>(n);
        position_ += n;
    }
    return done;
}

void InputFile::Close() {
    if (fd_ < 0)
        return;
    const int fd = fd_;
    // The descriptor is marked closed before close, so the destructor never closes it again; EINTR
    // is not reported as a failure.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno();
}

// ---------------------------------------------------------------------------------------------

OutputFile::OutputFile(const std::string& path)
    : fd_(OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, 0666)) {}

OutputFile::~OutputFile() {
    if (fd_ < 0)
        return;
    try {
        Flush();
        FlushRange();
    } catch (const EInOutError&) {
        // A destructor runs on an error path already; that error is the one to report.
    }
    ::close(fd_);
}

void OutputFile::AppendRange(int sourceFd, std::int64_t offset, std::int64_t count) {
    Flush();
    // A range that does not continue the pending one, because it comes from another source or
    // leaves a gap, sends the pending one out first; adjacent ranges merge, so 0+100 followed by
    // 100+50 becomes one range of 150.
    if (rangeLength_ > 0 && (sourceFd != rangeFd_ || offset != rangeOffset_ + rangeLength_))
        FlushRange();
    if (rangeLength_ == 0) {
        rangeFd_ = sourceFd;
        rangeOffset_ = offset;
    }
    rangeLength_ += count;
    // Once the range reaches kRangeFlushSize it is copied out, which bounds how much waits until
    // Close.
    if (rangeLength_ >= kRangeFlushSize)
        FlushRange();
}

void OutputFile::FlushRange() {
    while (rangeLength_ > 0) {
        // copy_file_range advances the copy `from`, leaving the source descriptor's offset alone,
        // and with nullptr it writes at and advances the output's own file offset.
        loff_t from = rangeOffset_;
        const ssize_t n = ::copy_file_range(rangeFd_, &from, fd_, nullptr,
                                            static_cast<std::size_t>(rangeLength_), 0);
        if (n > 0) {
            rangeOffset_ += n;
            rangeLength_ -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Devices, pipes, other file systems and older kernels refuse, and some file systems
        // report nothing copied instead: plain reads tell whether the source has really shrunk.
        if (n == 0 || errno == EINVAL || errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP) {
            CopyRangeThroughBuffer();
            return;
        }
        // Any other error drops the range before throwing, so close does not try it again.
        rangeLength_ = 0;
        ThrowErrno();
    }
}

void OutputFile::CopyRangeThroughBuffer() {
    if (buffer_.empty())
        buffer_.resize(kBufferSize);
    // Like a failed Flush, a failure drops what is left, so that nothing is retried on close.
    const std::int64_t length = std::exchange(rangeLength_, 0);
    for (std::int64_t done = 0; done < length;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(length - done, kBufferSize));
        // pread at explicit offsets leaves the source descriptor's offset alone, as
        // copy_file_range does.
        const ssize_t n = ::pread(rangeFd_, buffer_.data(), wanted, rangeOffset_ + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno();
        }
        // The source ended before the range did, which means it shrank after its size was taken.
        if (n == 0)
            throw EInOutError::ReadBeyondEnd();
        done += n;
        // The buffer is empty here, because AppendRange flushes it before recording a range, so
        // the bytes just read become the pending ones and Flush writes them.
        pending_ = static_cast<std::size_t>(n);
        Flush();
    }
}

void OutputFile::Flush() {
    std::size_t done = 0;
    while (done < pending_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, pending_ - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // A failed write drops the buffered bytes, so close does not retry them.
            pending_ = 0;
            ThrowErrno();
        }
        // A write that reports zero bytes is taken as a full disk.
        if (n == 0) {
            pending_ = 0;
            throw EInOutError::DiskFull();
        }
        done += static_cast<std::size_t>(n);
    }
    pending_ = 0;
}

void OutputFile::Write(std::span<const std::uint8_t> data) {
    FlushRange();
    if (buffer_.empty())
        buffer_.resize(kBufferSize);
    while (!data.empty()) {
        const std::size_t n = std::min(data.size(), buffer_.size() - pending_);
        std::memcpy(buffer_.data() + pending_, data.data(), n);
        pending_ += n;
        data = data.subspan(n);
        // A full buffer is written at once; a partly filled one waits for the next flush.
        if (pending_ == buffer_.size())
            Flush();
    }
}

void OutputFile::Close() {
    if (fd_ < 0)
        return;
    const int fd = fd_;
    try {
        Flush();
        FlushRange();
    } catch (...) {
        fd_ = -1;
        ::close(fd);
        throw;
    }
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno();
}

// ---------------------------------------------------------------------------------------------

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    // Two paths naming the same file, through links or different spellings, share device and
    // inode; a path that cannot be stat-ed compares unequal.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
