// Byte-granular file access with the program's I/O error messages.
// Standard library and POSIX only: the analysis and the slicing engine build on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Every failure to open, read, write, position or close a file.
class EInOutError : public std::runtime_error {
public:
    // The message for a system error code (errno), e.g. "File not found" or "I/O error 5".
    static EInOutError FromErrno(int errnoCode);
    static EInOutError ReadBeyondEnd();
    static EInOutError DiskFull();

    // errno for system errors; 100 and 101 for a short read and a short write.
    int ErrorCode;

private:
    EInOutError(int code, const std::string& message);
};

class OutputFile;

// A file opened read-only, read forward through a large buffer.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::int64_t Size() const;
    std::int64_t Position() const { return position_; }
    // A negative offset fails as the system does (EINVAL).
    void Seek(std::int64_t offset);
    // Up to dest.size() bytes; fewer only at the end of the file.
    std::size_t Read(std::span<std::uint8_t> dest);
    // Exactly dest.size() bytes, or "Read beyond end of file".
    void ReadExact(std::span<std::uint8_t> dest);
    // Moves to the first byte equal to value at or after the position and returns its offset;
    // returns -1 at the end of the file.
    std::int64_t SkipTo(std::uint8_t value);
    // Copies up to count bytes from the position to the end of destination, as a Read followed
    // by a Write of what was read would, and returns how many; fewer only at the end of the
    // file. The bytes may move later and inside the system, so a failure to read them can
    // surface from a later Write or Close of destination, as a delayed write's does.
    std::size_t CopyTo(OutputFile& destination, std::size_t count);
    void Close();

private:
    std::size_t FillBuffer(std::size_t wanted);
    // The size for CopyTo, taken again when the copy reaches it; -1 for a file that is not
    // regular, whose bytes can only be read.
    std::int64_t CopyableSize();

    int fd_ = -1;
    std::int64_t position_ = 0;        // logical position of the next byte handed out
    std::vector<std::uint8_t> buffer_; // bytes of the file from bufferStart_
    std::int64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
    // Reads start small after each seek, since a header or a tag needs only a few bytes, and
    // grow while the reading goes on forward.
    static constexpr std::size_t kFirstRead = 4096;
    std::size_t nextRead_ = kFirstRead;
    std::int64_t copyableSize_ = 0;
    bool copyableSizeKnown_ = false;
};

// A file created anew (an existing one is replaced), written through a large buffer.
// Errors of a delayed write surface from a later Write or from Close.
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::span<const std::uint8_t> data);
    void Close();

private:
    friend class InputFile;
    // Queues count bytes of the open file sourceFd from offset, after everything written so far.
    void AppendRange(int sourceFd, std::int64_t offset, std::int64_t count);
    void Flush();
    void FlushRange();
    void CopyRangeThroughBuffer();

    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::size_t pending_ = 0;
    // Bytes of another file still to be copied here, after buffer_'s.
    int rangeFd_ = -1;
    std::int64_t rangeOffset_ = 0;
    std::int64_t rangeLength_ = 0;
};

// True when both paths name the same existing file, however they are spelled or linked.
bool SameFile(const std::string& a, const std::string& b);
