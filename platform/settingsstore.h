// The per-machine settings store: named texts under key paths such as
// "\Software\Hollenby\Varnock", shared by all users of the machine, kept in one INI file
// (Varnock.ini) in a folder fixed at build time (CMake cache variable VARNOCK_SETTINGS_DIR).
// A key path maps to the INI group of the same path ("Software/Hollenby/Varnock"); the key
// exists once the file does.
//
// An object opens its key for reading and writing when it is made and releases it when it goes;
// nothing stays open in between. Every write replaces the file atomically (a temporary file in
// the same folder renamed over it, under a lock file), so a crash, a full disk or a concurrent
// save never leaves a half-written or empty store; the file is left readable and writable for
// every user (mode 0666) so that any user can replace it next.
#pragma once

#include <QString>

#include <stdexcept>

class ESettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSettingsStore {
public:
    // Opens the key for reading and writing; when that fails, creates it with every missing
    // level of its path (the folder and the file) and opens it again. Throws ESettingsError
    // "Failed to create key <path>" when it can be neither opened nor created.
    explicit TSettingsStore(const QString& keyPath);
    ~TSettingsStore() = default;
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;

    // The value's text, or def when the value is absent. Throws ESettingsError
    // "Invalid data type for '<name>'" when it is present but not a single text (a list, a byte
    // array, any other typed value).
    QString ReadString(const QString& name, const QString& def) const;

    // Writes the value as a text, replacing any value of that name, and commits the file.
    // Throws ESettingsError "Failed to set data for '<name>'" when it cannot be written.
    void WriteString(const QString& name, const QString& value);

    // The store's folder: the build-time folder unless set. Programs built for the smoke test
    // and the benchmark and the tests set their own folder through here.
    static void SetFolder(const QString& folder);
    static QString Folder();
    static QString FilePath();

    // Fault injection for tests: every write of this value fails as a failed disk write would
    // (an empty name ends the injection).
    static void SetFailingWriteForTests(const QString& valueName);

private:
    bool Open() const;
    bool Create() const;

    QString group_;
};
