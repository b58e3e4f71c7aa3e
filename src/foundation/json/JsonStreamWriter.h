#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Writes one JSON document straight to UTF-8 bytes, in the layout of QJsonDocument::toJson(Indented)
// (four spaces a level, ": " after a key, a newline at the end) with every object's keys in the order
// a QJsonObject holds them (by UTF-16 code unit), whatever order they were written in. Building a
// QJsonObject first and walking it again cost more than the whole parse of a large matter file.
//
//   JsonStreamWriter json;
//   json.beginObject();
//   json.key("name"_L1);
//   json.string(name);
//   json.endObject();
//   QByteArray bytes = json.take();
//
// Texts are escaped as Qt's writer escapes them, numbers are written as Qt writes a value read by its
// own parser (see jsonNumber()). A key written twice in one object keeps its last value, as
// QJsonObject::insert does. The writer does not check the calls' nesting beyond assertions.
class JsonStreamWriter final
{
public:
    // How "/" is written inside texts: bare, or escaped as "\/" (as the matter metadata file has it).
    // Readers take both.
    enum class Slashes {
        bare,
        escaped
    };

    explicit JsonStreamWriter(Slashes slashes = Slashes::bare, qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // Starts a member of the current object; its value is written next. A Latin-1 key is kept by
    // reference until its object ends: pass literals.
    void key(QLatin1StringView name);
    void key(const QString &name);

    void string(QStringView text);
    void boolean(bool value);
    void integer(qint64 value);
    // A finite number as jsonNumber() holds it; a non-finite one is written as null (callers that
    // must refuse it check first).
    void number(double value);
    void null();
    // Any value, objects with their keys sorted.
    void value(const QJsonValue &value);
    // An object of texts from a map, its keys sorted. `sortedKeys` may give the keys in order (as
    // they were read): when it holds exactly the map's keys, ascending, the sort is skipped;
    // otherwise it is ignored.
    void textMap(const QHash<QString, QString> &values, const QStringList &sortedKeys = {});

    // The document so far; after the top-level value ends, the whole document with its final newline.
    QByteArray take();

private:
    struct Member
    {
        QLatin1StringView latin1Name;
        QString name; // when not Latin-1
        bool isLatin1 = false;
        qsizetype start = 0;
        qsizetype end = 0;

        QAnyStringView key() const { return isLatin1 ? QAnyStringView(latin1Name) : QAnyStringView(name); }
    };
    struct Level
    {
        bool object = false;
        qsizetype count = 0;
        bool ordered = true;         // every key so far greater than the one before
        std::size_t firstMember = 0; // its members' place in m_members
    };

    void beginValue();
    void beginMember(Member member);
    void endContainer(char close);
    void writeIndent(qsizetype depth);
    void writeString(QStringView text);
    void writeString(QLatin1StringView text);
    template <typename Unit>
    void writeText(const Unit *text, qsizetype size);
    void sortMembers(const Level &level);

    QByteArray m_json;
    Slashes m_slashes;
    std::vector<Level> m_levels;
    std::vector<Member> m_members;
};
