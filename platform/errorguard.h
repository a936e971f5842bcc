// The one guard through which every event handler runs: an error that escapes the handler's body
// is shown by the default error display (ShowErrorMessage) and the program goes on with the next
// event. Nothing escapes into Qt's event loop.
#pragma once

#include "messages.h"

#include <QString>

#include <exception>
#include <utility>

namespace errorguard_detail {
// The message of an escaped error: what() of a std::exception, read as UTF-8.
inline QString MessageOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
} // namespace errorguard_detail

template <class F> void Guarded(F&& body) noexcept {
    try {
        try {
            std::forward<F>(body)();
        } catch (const std::exception& e) {
            ShowErrorMessage(errorguard_detail::MessageOf(e));
        } catch (...) {
            ShowErrorMessage(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // Showing the error failed as well (no memory left, for instance): there is nothing
        // more that can be shown, and the event loop must not see it.
    }
}
