// Reading and writing the plain fields of a record as members of a JSON object. A record's fields
// are listed once, in a function that hands each field with its allowed range to a visitor; the
// writer puts them into an object, the reader takes them out with every value checked. Pure
// functions and small value types, safe on any thread.
#pragma once

#include <cstdint>
#include <limits>

#include <QJsonObject>
#include <QRgb>
#include <QString>

// Puts each visited field into an object.
class TJsonFieldWriter {
public:
    QJsonObject Object;

    void Double(const char* key, const double& value, double /*low*/, double /*high*/) {
        Object.insert(QLatin1String(key), value);
    }
    template <class Int> void Integer(const char* key, const Int& value, int64_t /*low*/, int64_t /*high*/) {
        Object.insert(QLatin1String(key), static_cast<qint64>(value));
    }
    void Bool(const char* key, const bool& value) { Object.insert(QLatin1String(key), value); }
    void String(const char* key, const QString& value, int /*maxLength*/) {
        Object.insert(QLatin1String(key), value);
    }
    void Colour(const char* key, const QRgb& value) { Object.insert(QLatin1String(key), ColourText(value)); }

    // "#rrggbb"; the alpha byte is not part of a layer's colours.
    static QString ColourText(QRgb value);
};

// Takes each visited field out of an object. A missing field keeps the value it had; a field of
// the wrong type or outside its range makes the reader fail with a message naming the field
// (`where` + "." + key). After the first failure nothing more is read.
class TJsonFieldReader {
public:
    TJsonFieldReader(QJsonObject object, QString where)
        : object_(std::move(object)), where_(std::move(where)) {}

    void Double(const char* key, double& value, double low, double high);
    template <class Int> void Integer(const char* key, Int& value, int64_t low, int64_t high) {
        int64_t read = 0;
        if (ReadInteger(key, low, high, read)) {
            value = static_cast<Int>(read);
        }
    }
    void Bool(const char* key, bool& value);
    void String(const char* key, QString& value, int maxLength);
    void Colour(const char* key, QRgb& value);

    bool Ok() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }
    // Records a failure found by the caller (e.g. a field that depends on another).
    void Fail(const QString& key, const QString& problem);

private:
    bool ReadInteger(const char* key, int64_t low, int64_t high, int64_t& value);
    // The field's value, or an undefined value when it is absent or reading has already failed.
    QJsonValue Field(const char* key) const;

    QJsonObject object_;
    QString where_;
    QString error_;
};

// Largest whole number a JSON number (a double) holds exactly.
inline constexpr int64_t kJsonExactInteger = int64_t{1} << 53;
inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
