/*
 * Splits a comma-separated name=value text into a hash, and gives MD5 digests as lowercase hex;
 * the two functions share no state.
 */
#include <KelBase/KelHttpAuth.h>

#include <QCryptographicHash>

QHash<QByteArray, QByteArray> KelHttpAuthParams(const QByteArray& text)
{
    QHash<QByteArray, QByteArray> out;
    int i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ','))
            ++i;
        const int eq = text.indexOf('=', i);
        if (eq < 0)
            break;
        // The text must begin after any scheme word: Digest realm="x" would give the key "digest
        // realm".
        const QByteArray name = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray value;
        if (i < text.size() && text[i] == '"') {
            const int end = text.indexOf('"', i + 1);
            // An unclosed quote ends the parsing; the pairs already stored are still returned.
            if (end < 0)
                break;
            value = text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            int end = text.indexOf(',', i);
            if (end < 0)
                end = text.size();
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        out.insert(name, value);
    }
    return out;
}

QByteArray KelHttpMd5Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}
