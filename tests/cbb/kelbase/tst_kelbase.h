#pragma once

#include <QObject>

// The base library's test suites; main.cpp runs them one after another.

class TestObjects : public QObject
{
    Q_OBJECT
private slots:
    void refPtrAdoptRetainRelease();
    void refPtrMoveResetOut();
    void refCountFromThreads();
    void signalCommitOrderAndCount();
    void signalDetachDuringCommit();
    void signalMemberAttach();
    void channelMask();
    void messageCarriesUrl();
};

class TestThreads : public QObject
{
    Q_OBJECT
private slots:
    void messagesArriveInOrder();
    void stopWakesBlockedThread();
    void getMessageTimesOut();
    void leftMessagesAreCancelled();
    void postNeedsRunningThread();
    void eventWait_data();
    void eventWait();
    void eventWakesWaiterOnOtherThread();
    void mutexIsRecursive();
    void timeoutExpiresAndRestarts();
    void loweredThreadsKeepOffTheMainArena();
};

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void stringBasics();
    void stringReplace_data();
    void stringReplace();
    void stringEquality();
    void stringBoundedConversion();
    void url_data();
    void url();
    void urlCompose();
    void timePackedRoundTrip();
    void timeArithmetic();
    void timeCompare();
    void timeText();
    void timeIso8601_data();
    void timeIso8601();
};

class TestCrypto : public QObject
{
    Q_OBJECT
private slots:
    void sha256_data();
    void sha256();
    void sha256Stream_data();
    void sha256Stream();
    void sha256StreamRandomPieces();
    void sha256StreamFailure();
    void aes256NistVector();
    void gcmSealedVector();
    void gcmSealRoundTrip_data();
    void gcmSealRoundTrip();
    void aes256Rejects_data();
    void aes256Rejects();
    void aesWithIvPrefix();
    void encryptFileHeader();
    void base64_data();
    void base64();
    void base64Invalid_data();
    void base64Invalid();
    void pbkdf2_data();
    void pbkdf2();
    void randomBytes();
};
