#pragma once

#include "mp3info.h"
#include "sliceobserver.h"

#include <stdexcept>
#include <string>
#include <vector>

struct SliceJob {
    std::string SourcePath;
    std::string OutputName;               // track k goes to TrackFileName(OutputName, k)
    std::vector<std::string> FinishTexts; // one per track, as typed
    bool PreserveID3 = false;
    TMP3File Source; // the analysis of SourcePath
};

enum class SliceOutcome { Completed, Stopped };

// A run refused before any file was touched.
class ESliceRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cuts the source into one file per finish text, each ending at the first block of ten frame
// lengths that reaches its finish offset. With PreserveID3 and a tagged source, every track but
// the last ends with a copy of the source's ID3v1 tag.
//
// Failures throw (EInOutError, EConvertError, ESliceRefused) with both files closed; the track
// files written so far stay as they are. A run that would write over its own source throws
// ESliceRefused before anything is created.
SliceOutcome RunSlice(const SliceJob& Job, SliceObserver& Observer);
