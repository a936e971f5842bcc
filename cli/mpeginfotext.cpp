/*
 * Renders a TMP3File analysis in two forms: MpegInfoLines builds the readable label lines and
 * MpegInfoJson a JSON object with every field. Byte strings from the analysis go through Latin1,
 * so each byte maps to one character. Only the text lines cut tag texts at their first zero byte;
 * the JSON keeps them whole.
 */
#include "mpeginfotext.h"

namespace {

QString Latin1(const std::string& text) {
    // The explicit size is passed so that embedded zero bytes are kept instead of ending the text.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A label shows its text up to the first zero byte.
QString Shown(const std::string& text) {
    // find returns npos when there is no zero byte, and substr(0, npos) keeps the whole text;
    // "AB\0C" is shown as "AB".
    return Latin1(text.substr(0, text.find('\0')));
}

QString YesNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

QStringList MpegInfoLines(const TMP3File& info) {
    const TMP3ID3& id3 = info.ID3;
    return {
        QStringLiteral("Size: %1 bytes").arg(info.FileSize),
        QStringLiteral("Length: ") + QString::fromStdString(SecsToTime(info.Length)),
        QStringLiteral("MPEG %1 layer %2")
            .arg(QString::number(static_cast<double>(info.Version), 'f', 1))
            .arg(info.Layer),
        QStringLiteral("%1kbit, %2 frames").arg(info.Bitrate).arg(info.Frames),
        QStringLiteral("%1Hz ").arg(info.SampleRate) + Latin1(info.Mode),
        QStringLiteral("Private: ") + YesNo(info.PrivateBit),
        QStringLiteral("CRCs: ") + YesNo(info.CRC),
        QStringLiteral("Copyrighted: ") + YesNo(info.CopyrightBit),
        QStringLiteral("Original: ") + YesNo(info.OriginalBit),
        QStringLiteral("Emphesis: ") + Latin1(info.Emphasis),
        QStringLiteral("Artist: ") + Shown(id3.Artist),
        QStringLiteral("Title: ") + Shown(id3.Title),
        QStringLiteral("Album: ") + Shown(id3.Album),
        QStringLiteral("Year: ") + Shown(id3.Year),
        QStringLiteral("Genre: ") + Shown(id3.Genre),
        QStringLiteral("Comment: ") + Shown(id3.Comment),
    };
}

QJsonObject MpegInfoJson(const TMP3File& info) {
    const TMP3ID3& id3 = info.ID3;
    // The raw tag bytes go into a QByteArray so that toHex can write two lowercase hexadecimal
    // digits per byte.
    const QByteArray raw(reinterpret_cast<const char*>(id3.Raw.data()),
                         static_cast<qsizetype>(id3.Raw.size()));
    const QJsonObject tag{
        {QStringLiteral("Artist"), Latin1(id3.Artist)},
        {QStringLiteral("Title"), Latin1(id3.Title)},
        {QStringLiteral("Album"), Latin1(id3.Album)},
        {QStringLiteral("Year"), Latin1(id3.Year)},
        {QStringLiteral("Genre"), Latin1(id3.Genre)},
        {QStringLiteral("Comment"), Latin1(id3.Comment)},
        {QStringLiteral("Raw"), QString::fromLatin1(raw.toHex())},
    };
    return {
        {QStringLiteral("Version"), static_cast<double>(info.Version)},
        {QStringLiteral("Layer"), info.Layer},
        {QStringLiteral("CRC"), info.CRC},
        {QStringLiteral("Bitrate"), info.Bitrate},
        {QStringLiteral("SampleRate"), info.SampleRate},
        {QStringLiteral("Mode"), Latin1(info.Mode)},
        {QStringLiteral("PrivateBit"), info.PrivateBit},
        {QStringLiteral("CopyrightBit"), info.CopyrightBit},
        {QStringLiteral("OriginalBit"), info.OriginalBit},
        {QStringLiteral("Emphasis"), Latin1(info.Emphasis)},
        {QStringLiteral("FrameLength"), info.FrameLength},
        {QStringLiteral("Frames"), static_cast<qint64>(info.Frames)},
        {QStringLiteral("Length"), info.Length},
        {QStringLiteral("FileSize"), static_cast<qint64>(info.FileSize)},
        {QStringLiteral("AudioStart"), static_cast<qint64>(info.AudioStart)},
        {QStringLiteral("ID3"), tag},
    };
}
