/*
 * Checks hashing, AES, key derivation, Base64 and random bytes against published vectors, by round
 * trips and with input that must be refused. Fixed vectors pin the exact bytes; round trips cover
 * sizes and random nonces for which no fixed answer exists. Functions that come in a QByteArray
 * form and a pointer form are held to the same results. Refusals also settle what is left in the
 * output: the CBC and Base64 decoders empty it, while the GCM one leaves it untouched.
 */
#include "tst_kelbase.h"

#include <KelBase/KelCrypto.h>

#include <QtTest>

namespace {
// These four constants serve both the vector test and the rejection rows. Damaged variants are
// made on copies, so the order of the tests does not matter.
const QByteArray kNistKey = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray kNistIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// 64 bytes, exactly four AES blocks, so padding has to add a whole fifth block.
const QByteArray kNistPlain = QByteArray::fromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const QByteArray kNistCipher = QByteArray::fromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
} // namespace

void TestCrypto::sha256_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << QByteArray() << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes leave no room in a 64-byte block for the marker byte and the 8-byte length (56 + 1
    // + 8 = 65), so the padding spills into a second block.
    QTest::newRow("448 bits") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                              << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

void TestCrypto::sha256()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, hex);
    // The hex form is compared as text, so it must be lower case.
    QCOMPARE(KelSHA256Hex(input), hex);
    unsigned char out[KEL_SHA256_LENGTH];
    QVERIFY(KelSHA256(input.constData(), size_t(input.size()), out));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), KEL_SHA256_LENGTH), QByteArray::fromHex(hex));
    // A null pointer with a length above zero is refused, not read.
    QVERIFY(!KelSHA256(nullptr, 3, out));
}

void TestCrypto::sha256Stream_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QByteArray>("hex");
    const QByteArray twoBlocks("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    const QByteArray million(1000000, 'a');
    const QByteArray millionHex("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // With empty input the loop makes no Update call at all, so Final must also work on an
    // untouched stream.
    QTest::newRow("empty") << QByteArray() << 1
                           << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc bytewise") << QByteArray("abc") << 1
                                  << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("448 bits, odd pieces") << twoBlocks << 7
                                          << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    QTest::newRow("million a, one piece") << million << int(million.size()) << millionHex;
    // Pieces of 63 bytes drift against the 64-byte blocks, so nearly every call has to carry a
    // remainder over. The last piece is a single byte: 15873 * 63 = 999999.
    QTest::newRow("million a, 63-byte pieces") << million << 63 << millionHex;
    QTest::newRow("million a, 64 KiB pieces") << million << 65536 << millionHex;
}

void TestCrypto::sha256Stream()
{
    QFETCH(QByteArray, input);
    QFETCH(int, piece);
    QFETCH(QByteArray, hex);
    CKelSHA256 h;
    // The last piece is cut to what is left: 3 bytes in pieces of 1 take three calls, and 56 bytes
    // in pieces of 7 take eight.
    for (int at = 0; at < input.size(); at += piece)
        QVERIFY(h.Update(input.constData() + at, size_t(qMin(piece, input.size() - at))));
    QCOMPARE(h.Final().toHex(), hex);
    // Final starts a new stream: the same input again gives the same hash.
    QVERIFY(h.Update(input));
    QCOMPARE(h.Final().toHex(), hex);
}

void TestCrypto::sha256StreamRandomPieces()
{
    // The fixed seed gives the same sizes and cuts on every run, so a failure can be repeated.
    QRandomGenerator rng(20261227);
    for (int round = 0; round < 20; ++round) {
        QByteArray data(int(rng.bounded(1, 5 * 1024 * 1024)), Qt::Uninitialized);
        // fillRange counts 32-bit words, and rounding down keeps it inside the buffer: 10 bytes
        // get 2 words. Up to three bytes at the end are not filled, but both hashes read the same
        // buffer.
        rng.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        CKelSHA256 h;
        int at = 0;
        while (at < data.size()) {
            // A piece may be empty, as the lower bound is 0. Update must accept that without
            // disturbing the stream, and the loop simply draws again.
            const int n = qMin(data.size() - at, int(rng.bounded(0, 3 * 1024 * 1024)));
            QVERIFY(h.Update(data.constData() + at, size_t(n)));
            at += n;
        }
        QCOMPARE(h.Final(), KelSHA256(data));
    }
}

void TestCrypto::sha256StreamFailure()
{
    CKelSHA256 h;
    QVERIFY(h.Update("abc", 3));
    // Null with length zero is a valid empty piece; null with a length, as in the next call,
    // breaks the stream.
    QVERIFY(h.Update(nullptr, 0));
    QVERIFY(!h.Update(nullptr, 5));
    // The stream is lost: no hash of the bytes before, and later bytes do not revive it.
    QVERIFY(!h.Update("def", 3));
    unsigned char out[KEL_SHA256_LENGTH];
    // A lost stream makes Final fail and fill the output with zeros, so a caller who ignores the
    // result does not get a plausible hash.
    QVERIFY(!h.Final(out));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), KEL_SHA256_LENGTH), QByteArray(KEL_SHA256_LENGTH, '\0'));
    // The failed Final above has already begun a fresh stream, so this refusal is due to the null
    // output alone.
    QVERIFY(!h.Final(nullptr));
    // Final started a fresh stream.
    QVERIFY(h.Update("abc", 3));
    QCOMPARE(h.Final(), KelSHA256(QByteArray("abc")));
    // Reset must drop these bytes: the hash after it is that of empty input.
    h.Update("junk", 4);
    QVERIFY(h.Reset());
    QCOMPARE(h.Final(), KelSHA256(QByteArray()));
}

// A sealed text is its nonce, its cipher text and its tag: the published GCM vector (AES-256,
// 96-bit nonce, no associated data) opens, and a changed byte anywhere is refused.
void TestCrypto::gcmSealedVector()
{
    const QByteArray key = QByteArray::fromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray plain = QByteArray::fromHex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    // 12 bytes of nonce, 64 of cipher text and 16 of tag, 92 in all.
    const QByteArray sealed = QByteArray::fromHex(
        "cafebabefacedbaddecaf888"
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
        "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
        "b094dac5d93471bdec1a502270e3cc6c");
    QByteArray opened;
    QVERIFY(KelAES256GCMUnseal(key, sealed, &opened));
    QCOMPARE(opened, plain);
    // The first and last byte of each part: nonce 0 and 11, cipher text 12 and 75, tag 76 and 91.
    for (int at : {0, 11, 12, sealed.size() - 17, sealed.size() - 16, sealed.size() - 1}) {
        QByteArray changed = sealed;
        changed[at] = char(changed[at] ^ 0x01);
        // Filled beforehand to show that a refused text leaves the caller's buffer as it was.
        QByteArray out("kept");
        QVERIFY2(!KelAES256GCMUnseal(key, changed, &out), qPrintable(QString::number(at)));
        QCOMPARE(out, QByteArray("kept"));
    }
    // One byte less than the 12 + 16 = 28 that even an empty sealed text takes, so nonce and tag
    // cannot both be there.
    QVERIFY(!KelAES256GCMUnseal(key, sealed.left(27), &opened));
    QVERIFY(!KelAES256GCMUnseal(key.left(31), sealed, &opened));
}

void TestCrypto::gcmSealRoundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one block and a byte") << 17;
    // The odd 5 bytes leave the last block incomplete at this size too.
    QTest::newRow("a reply of megabytes") << 3 * 1024 * 1024 + 5;
}

void TestCrypto::gcmSealRoundTrip()
{
    QFETCH(int, size);
    const QByteArray key = KelRandomBytes(32);
    QByteArray plain(size, Qt::Uninitialized);
    // The shifted term changes the pattern every 256 bytes, so swapped or repeated stretches would
    // show. At the largest size i * 131 is about 412 million and still fits an int.
    for (int i = 0; i < size; ++i)
        plain[i] = char(i * 131 + (i >> 8));
    const QByteArray sealed = KelAES256GCMSeal(key, plain);
    QCOMPARE(sealed.size(), 12 + size + 16);
    // A fresh nonce each time.
    QVERIFY(KelAES256GCMSeal(key, plain).left(12) != sealed.left(12));
    QByteArray opened;
    QVERIFY(KelAES256GCMUnseal(key, sealed, &opened));
    QCOMPARE(opened, plain);
    QByteArray tampered = sealed;
    // The byte lies in the middle of the cipher text; with an empty plain text it is index 12, the
    // first byte of the tag.
    tampered[12 + size / 2] = char(tampered[12 + size / 2] ^ 0x80);
    QVERIFY(!KelAES256GCMUnseal(key, tampered, &opened));
    // Failure is reported as an empty result. That cannot be mistaken for success, as a sealed
    // text has at least 28 bytes.
    QVERIFY(KelAES256GCMSeal(key.left(16), plain).isEmpty());
}

void TestCrypto::aes256NistVector()
{
    QByteArray cipher;
    QVERIFY(KelAES256Encrypt(kNistPlain, kNistKey, kNistIv, cipher));
    // The blocks of the published vector, then one block of PKCS#7 padding.
    QCOMPARE(cipher.size(), kNistCipher.size() + 16);
    QCOMPARE(cipher.left(kNistCipher.size()), kNistCipher);
    QByteArray plain;
    QVERIFY(KelAES256Decrypt(cipher, kNistKey, kNistIv, plain));
    QCOMPARE(plain, kNistPlain);

    // The pointer form gives the same bytes.
    QByteArray raw;
    // The pointer form takes the output before key and IV, unlike the QByteArray form above.
    QVERIFY(KelAES256CBCEncrypt(kNistPlain.constData(), kNistPlain.size(), raw,
                                reinterpret_cast<const unsigned char*>(kNistKey.constData()),
                                reinterpret_cast<const unsigned char*>(kNistIv.constData())));
    QCOMPARE(raw, cipher);
    QByteArray rawPlain;
    QVERIFY(KelAES256CBCDecrypt(raw.constData(), raw.size(), rawPlain,
                                reinterpret_cast<const unsigned char*>(kNistKey.constData()),
                                reinterpret_cast<const unsigned char*>(kNistIv.constData())));
    QCOMPARE(rawPlain, kNistPlain);

    // Padding of a short text, and of an empty one (one whole block).
    QVERIFY(KelAES256Encrypt("abc", kNistKey, kNistIv, cipher));
    // Three bytes get 13 bytes of padding and so fill one block.
    QCOMPARE(cipher.size(), 16);
    QVERIFY(KelAES256Encrypt(QByteArray(), kNistKey, kNistIv, cipher));
    QCOMPARE(cipher.size(), 16);
    QVERIFY(KelAES256Decrypt(cipher, kNistKey, kNistIv, plain));
    // Decrypting to nothing is a success here; only the return value tells it from a refusal.
    QVERIFY(plain.isEmpty());
}

// CBC carries no tag, so a wrong key or a damaged block is noticed only through the padding. The
// inputs are fixed, so the outcome is the same on every run.
void TestCrypto::aes256Rejects_data()
{
    QByteArray good;
    KelAES256Encrypt(kNistPlain, kNistKey, kNistIv, good);
    QByteArray otherKey = kNistKey;
    otherKey[0] = char(otherKey[0] ^ 0x01);
    QByteArray damagedTail = good;
    damagedTail[damagedTail.size() - 1] = char(damagedTail[damagedTail.size() - 1] ^ 0x5a);
    // A cipher text whose last plain block ends in 0x00 is not valid PKCS#7.
    QByteArray noPadding;
    // 16 zero bytes encrypt to two blocks. Chopping the padding block leaves one that decrypts to
    // zeros, and a padding length of 0 is outside the valid 1 to 16.
    KelAES256Encrypt(QByteArray(16, '\0'), kNistKey, kNistIv, noPadding);
    noPadding.chop(16);

    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::newRow("wrong key") << good << otherKey << kNistIv;
    QTest::newRow("damaged last block") << damagedTail << kNistKey << kNistIv;
    QTest::newRow("bad padding") << noPadding << kNistKey << kNistIv;
    QTest::newRow("not whole blocks") << good.left(good.size() - 3) << kNistKey << kNistIv;
    QTest::newRow("empty") << QByteArray() << kNistKey << kNistIv;
    QTest::newRow("short key") << good << kNistKey.left(16) << kNistIv;
    QTest::newRow("short iv") << good << kNistKey << kNistIv.left(8);
}

void TestCrypto::aes256Rejects()
{
    QFETCH(QByteArray, cipher);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    // Starts non-empty so that the check below proves the output is cleared on refusal.
    QByteArray out("left over");
    QVERIFY(!KelAES256Decrypt(cipher, key, iv, out));
    QVERIFY(out.isEmpty());
}

void TestCrypto::aesWithIvPrefix()
{
    const QByteArray key = KelPBKDF2("device list", "salt", 1000, 32);
    const QByteArray text("{\"devices\":[1,2,3]}");
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    QByteArray a, b;
    QVERIFY(KelAESCBCEncrypt(text.constData(), text.size(), k, 256, a));
    QVERIFY(KelAESCBCEncrypt(text.constData(), text.size(), k, 256, b));
    // The IV comes first with 16 bytes; the 19 bytes of text are padded to 32.
    QCOMPARE(a.size(), 16 + 32);
    QVERIFY(a != b); // a fresh IV every time
    QByteArray plain;
    QVERIFY(KelAESDecrypt(a.constData(), a.size(), k, 256, plain));
    QCOMPARE(plain, text);
    QVERIFY(KelAESDecrypt(b.constData(), b.size(), k, 256, plain));
    QCOMPARE(plain, text);
    // 16 bytes are the IV alone, with no cipher block behind it, and must be refused.
    QVERIFY(!KelAESDecrypt(a.constData(), 16, k, 256, plain));
    // The key size is given in bits, and one AES does not know is refused.
    QVERIFY(!KelAESCBCEncrypt(text.constData(), text.size(), k, 100, a));
    // 128-bit keys use the first 16 bytes.
    QVERIFY(KelAESCBCEncrypt(text.constData(), text.size(), k, 128, a));
    QVERIFY(KelAESDecrypt(a.constData(), a.size(), k, 128, plain));
    QCOMPARE(plain, text);
}

void TestCrypto::encryptFileHeader()
{
    unsigned char h1[KEL_ENCRYPT_HEADER_LENGTH];
    unsigned char h2[KEL_ENCRYPT_HEADER_LENGTH];
    QVERIFY(KelInitEncryptFileHeader(h1));
    QVERIFY(KelInitEncryptFileHeader(h2));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(h1), 4), QByteArray("KEF1"));
    const QByteArray iv1(reinterpret_cast<char*>(h1) + KEL_ENCRYPT_HEADER_IV_OFFSET, KEL_AES_IV_LENGTH);
    const QByteArray iv2(reinterpret_cast<char*>(h2) + KEL_ENCRYPT_HEADER_IV_OFFSET, KEL_AES_IV_LENGTH);
    QVERIFY(iv1 != iv2);
    // Bytes 4 to 35 and 52 to 255 must be zero and not left over from the stack. Between them lie
    // 16 bytes, 36 to 51, the length of an IV.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(h1) + 4, 32), QByteArray(32, '\0'));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(h1) + 52, 204), QByteArray(204, '\0'));
}

void TestCrypto::base64_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end. The encoded text contains both / and +, which the other rows do not reach.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x10", 4) << QByteArray("AP/+EA==");
    QTest::newRow("long, no line breaks") << QByteArray(100, 'x') << QByteArray(100, 'x').toBase64();
}

void TestCrypto::base64()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    QCOMPARE(KelBase64Encode(plain), encoded);
    QByteArray back;
    QVERIFY(KelBase64Decode(encoded, back));
    QCOMPARE(back, plain);
    // White space around the text is skipped; inside it, it is an error, as base64Invalid checks.
    QVERIFY(KelBase64Decode(" " + encoded + "\n", back));
    QCOMPARE(back, plain);
    // This form gets no length and relies on the zero byte that QByteArray keeps after its data.
    QVERIFY(KelBASE64DecodeSTR(encoded.constData(), back));
    QCOMPARE(back, plain);
}

void TestCrypto::base64Invalid_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("length") << QByteArray("Zm9");
    // Eight characters, so the length is right and only the place of the pad character is wrong.
    QTest::newRow("padding in the middle") << QByteArray("Zm=vZm9v");
    QTest::newRow("three pad characters") << QByteArray("Z===");
    QTest::newRow("foreign character") << QByteArray("Zm9v!A==");
    QTest::newRow("inner space") << QByteArray("Zm 9v");
}

void TestCrypto::base64Invalid()
{
    QFETCH(QByteArray, text);
    // Filled beforehand, so the check below shows that a refused text clears the output.
    QByteArray out("x");
    QVERIFY(!KelBase64Decode(text, out));
    QVERIFY(out.isEmpty());
    QVERIFY(!KelBASE64DecodeSTR(nullptr, out));
}

void TestCrypto::pbkdf2_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    // The expected keys are 64 bytes long, two SHA-256 outputs, so the derivation's second block
    // is tested as well as its first.
    QTest::addColumn<QByteArray>("hex");
    // Vectors of RFC 7914, section 11.
    QTest::newRow("rfc7914 passwd") << QByteArray("passwd") << QByteArray("salt") << 1
        << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                      "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    QTest::newRow("rfc7914 Password") << QByteArray("Password") << QByteArray("NaCl") << 80000
        << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                      "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

void TestCrypto::pbkdf2()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, hex);
    const QByteArray expected = QByteArray::fromHex(hex);
    QCOMPARE(KelPBKDF2(password, salt, iterations, expected.size()), expected);
    // A shorter output is a prefix of the longer one.
    QCOMPARE(KelPBKDF2(password, salt, iterations, 32), expected.left(32));
    // No iterations or no length cannot give a key; the answer is an empty array, which callers
    // must check for.
    QVERIFY(KelPBKDF2(password, salt, 0, 32).isEmpty());
    QVERIFY(KelPBKDF2(password, salt, 1, 0).isEmpty());
}

void TestCrypto::randomBytes()
{
    const QByteArray a = KelRandomBytes(32);
    const QByteArray b = KelRandomBytes(32);
    QCOMPARE(a.size(), 32);
    // Two independent draws of 32 bytes agree with a chance of 1 in 2^256, so equal results mean
    // the source repeats itself.
    QVERIFY(a != b);
    QVERIFY(KelRandomBytes(0).isEmpty());
    // The pointer form reports a null buffer through its return value and does not write.
    QVERIFY(!KelRandomBytes(nullptr, 4));
}
