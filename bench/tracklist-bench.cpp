// Whether adding a track stays as cheap with 10,000 lines in the track list as with a few, and
// how long the shown dialog takes to answer with 10,000 lines. Each track is typed into the
// finish field and added with Add Track, and then the event loop runs once, as between two
// presses of the user: the list's layout and the painting are part of each add.
// Usage: tracklist-bench   (runs offscreen unless QT_QPA_PLATFORM says otherwise)
#include "forms.h"
#include "messages.h"
#include "splitinfo.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

constexpr int kTracks = 10000;
constexpr int kWindow = 1000;
constexpr int kRoundTrips = 200;

using Clock = std::chrono::steady_clock;

double MicrosecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Mean(std::vector<double>::const_iterator first, std::vector<double>::const_iterator last) {
    return std::accumulate(first, last, 0.0) / static_cast<double>(last - first);
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void RunEventLoopOnce() {
    QCoreApplication::processEvents();
}

// Times each add: alone, and followed by one trip through the event loop.
void AddTracks(std::vector<double>& alone, std::vector<double>& withLoop) {
    TSplitInfoForm& form = *SplitInfoForm;
    for (int track = 1; track <= kTracks; ++track) {
        const int finish = 2 * track;
        form.NewTime->setText(
            QStringLiteral("%1:%2").arg(finish / 60).arg(finish % 60, 2, 10, QLatin1Char('0')));
        double add = 0;
        const double total = MicrosecondsOf([&] {
            add = MicrosecondsOf([&] { form.add_btn->click(); });
            RunEventLoopOnce();
        });
        alone.push_back(add);
        withLoop.push_back(total);
    }
}

void PrintWindows(const char* label, const std::vector<double>& times) {
    const double first = Mean(times.begin(), times.begin() + kWindow);
    const double last = Mean(times.end() - kWindow, times.end());
    std::printf("%-34s first %d: %8.1f us   last %d: %8.1f us   last/first: %.2f\n", label, kWindow,
                first, kWindow, last, last / first);
}

// Adds the tracks to a new dialog and prints the figures. Without uniform item sizes the list
// asks every line for its size whenever it lays itself out: the baseline.
bool RunWith(bool uniformItemSizes) {
    CreateForm(SplitInfoForm);
    SplitInfoForm->SplitList->setUniformItemSizes(uniformItemSizes);
    SplitInfoForm->show();
    RunEventLoopOnce();

    std::vector<double> alone;
    std::vector<double> withLoop;
    AddTracks(alone, withLoop);
    if (SplitInfoForm->SplitList->count() != kTracks || !MessageSeam::Log().isEmpty()) {
        std::fprintf(stderr, "tracklist-bench: not every track was added\n");
        return false;
    }

    std::printf("\n%s\n", uniformItemSizes ? "The dialog as built (uniform item sizes)"
                                           : "Baseline: the list without uniform item sizes");
    std::printf("Adding %d tracks through Add Track (mean time per add)\n", kTracks);
    PrintWindows("add_btnClick alone", alone);
    PrintWindows("add_btnClick + event loop", withLoop);

    std::vector<double> repaint;
    std::vector<double> scroll;
    for (int trip = 0; trip < kRoundTrips; ++trip) {
        repaint.push_back(MicrosecondsOf([] {
            SplitInfoForm->update();
            RunEventLoopOnce();
        }));
        scroll.push_back(MicrosecondsOf([trip] {
            if (trip % 2 == 0)
                SplitInfoForm->SplitList->scrollToTop();
            else
                SplitInfoForm->SplitList->scrollToBottom();
            RunEventLoopOnce();
        }));
    }
    const double reopen = MicrosecondsOf([] {
        SplitInfoForm->close();
        SplitInfoForm->show();
        RunEventLoopOnce();
    });
    std::printf("With %d lines (median of %d)\n", kTracks, kRoundTrips);
    std::printf("%-34s %8.1f us\n", "repaint the dialog", Median(repaint));
    std::printf("%-34s %8.1f us\n", "scroll to the other end", Median(scroll));
    std::printf("%-34s %8.1f us\n", "close and show again (once)", reopen);
    delete SplitInfoForm;
    SplitInfoForm = nullptr;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageSeam::SetTestMode(true); // a refused track would be logged, not wait for a click
    SourceInfo.Length = 2 * kTracks;
    return RunWith(true) && RunWith(false) ? 0 : 1;
}
