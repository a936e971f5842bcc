#pragma once

#include <cstdint>

// Where a slicing run stands. Positions and sizes are in bytes.
struct SliceProgress {
    std::int32_t Track = 0; // 1-based; 0 before the first track
    std::int32_t TrackCount = 0;
    std::int64_t TrackPosition = 0; // bytes copied into the current track's file
    // The current track's end offset less the source position at its start; 0 when the end
    // offset lies at or below that position (the track then takes one block).
    std::int64_t TrackMaximum = 0;
    std::int64_t SourcePosition = 0; // bytes read from the source in this run
    std::int64_t SourceSize = 0;
};

// The caller's view of a run. Every call comes from inside the run, on the caller's thread, so
// a window may dispatch its events from BlockStarting and set the flag that StopRequested reads.
class SliceObserver {
public:
    virtual ~SliceObserver() = default;

    // Once, before the source is opened.
    virtual void RunStarting(const SliceProgress&) {}
    // After the track's file has been created, before its first block.
    virtual void TrackStarting(const SliceProgress&) {}
    // Before each read from the source.
    virtual void BlockStarting(const SliceProgress&) {}
    // After each block has been handed to the track's file.
    virtual void BlockCopied(const SliceProgress&) {}
    // Asked after every block and after every track; true ends the run once the current
    // track's file is finished.
    virtual bool StopRequested() = 0;
};
