#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QVariant>

#ifndef VARNOCK_SETTINGS_DIR
#error "VARNOCK_SETTINGS_DIR must name the settings store's folder"
#endif

namespace {

const QString kFileName = QStringLiteral("Varnock.ini");

constexpr QFile::Permissions kEveryoneReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
    QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

QString& FolderSetting() {
    static QString folder = QStringLiteral(VARNOCK_SETTINGS_DIR);
    return folder;
}

QString& FailingWrite() {
    static QString name;
    return name;
}

// "\Software\Hollenby\Varnock" → "Software/Hollenby/Varnock".
QString GroupOf(const QString& keyPath) {
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

// Best effort: only the file's owner may change its mode, and the owner is whoever saved last.
void LetEveryoneWrite(const QString& path) {
    QFileInfo info(path);
    if (info.isFile() && info.permissions() != (info.permissions() | kEveryoneReadWrite))
        QFile::setPermissions(path, info.permissions() | kEveryoneReadWrite);
}

} // namespace

TSettingsStore::TSettingsStore(const QString& keyPath) : group_(GroupOf(keyPath)) {
    if (Open())
        return;
    if (!Create() || !Open())
        throw ESettingsError("Failed to create key " + keyPath.toStdString());
}

// The key can be read and written: the file is a readable, writable file, and its folder lets
// us create the temporary file that replaces it.
bool TSettingsStore::Open() const {
    const QFileInfo folder(Folder());
    const QFileInfo file(FilePath());
    return folder.isDir() && folder.isWritable() && file.isFile() && file.isReadable() &&
           file.isWritable();
}

// Creates the folder with every missing level and an empty store file in it.
bool TSettingsStore::Create() const {
    if (!QDir().mkpath(Folder()))
        return false;
    if (QFileInfo::exists(FilePath()))
        return true; // there but not usable: nothing here can make it so
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kEveryoneReadWrite);
    return file.commit();
}

QString TSettingsStore::ReadString(const QString& name, const QString& def) const {
    QSettings ini(FilePath(), QSettings::IniFormat);
    ini.beginGroup(group_);
    if (!ini.contains(name))
        return def;
    const QVariant value = ini.value(name);
    if (value.typeId() != QMetaType::QString)
        throw ESettingsError("Invalid data type for '" + name.toStdString() + "'");
    return value.toString();
}

void TSettingsStore::WriteString(const QString& name, const QString& value) {
    const std::string failure = "Failed to set data for '" + name.toStdString() + "'";
    if (!FailingWrite().isEmpty() && FailingWrite() == name)
        throw ESettingsError(failure);
    {
        QSettings ini(FilePath(), QSettings::IniFormat);
        ini.setAtomicSyncRequired(true);
        ini.beginGroup(group_);
        ini.setValue(name, value);
        ini.endGroup();
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw ESettingsError(failure);
    }
    LetEveryoneWrite(FilePath());
}

void TSettingsStore::SetFolder(const QString& folder) {
    FolderSetting() = folder;
}

QString TSettingsStore::Folder() {
    return FolderSetting();
}

QString TSettingsStore::FilePath() {
    return QDir(Folder()).filePath(kFileName);
}

void TSettingsStore::SetFailingWriteForTests(const QString& valueName) {
    FailingWrite() = valueName;
}
