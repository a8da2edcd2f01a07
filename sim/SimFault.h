#pragma once

#include <QByteArray>
#include <QString>

// A fault the simulator plays on the reply to one request.
struct SimFault {
    enum Kind {
        None,
        NoReply,          // stays silent
        BadCrc,           // flips one bit of the CRC
        Exception,        // answers exception `value` (1..255)
        Delay,            // starts the reply `value` ms late (default 400)
        Split,            // a gap of `value` ms (default 150) in the middle of the reply
        OtherAddress,     // answers from address `value` (default: its own + 1)
        TrailingGarbage,  // appends `garbage` (default 0x00 0xFF) to the reply
        ShortReply,       // `value` bytes (default 1) fewer before the CRC; a read reply's count to match
        OtherFunction,    // the reply carries function `value` (default: the request's + 1)
        Late,             // the reply starts `value` ms (default 400) after its request
                          // ended, whatever replies are still queued
        Babble,           // the line never goes quiet: `value` random bytes a second
                          // (a property of the line, not of one reply)
    };
    Kind kind = None;
    int value = -1;       // -1: the kind's default
    QByteArray garbage;

    static SimFault noReply() { return {NoReply, -1, {}}; }
    static SimFault badCrc() { return {BadCrc, -1, {}}; }
    static SimFault exception(int code) { return {Exception, code, {}}; }
    static SimFault delay(int ms) { return {Delay, ms, {}}; }
    static SimFault split(int gapMs) { return {Split, gapMs, {}}; }
    static SimFault otherAddress(int address = -1) { return {OtherAddress, address, {}}; }
    static SimFault trailingGarbage(const QByteArray &bytes = QByteArray()) { return {TrailingGarbage, -1, bytes}; }
    static SimFault shortReply(int fewer = -1) { return {ShortReply, fewer, {}}; }
    static SimFault otherFunction(int function = -1) { return {OtherFunction, function, {}}; }
    static SimFault late(int ms) { return {Late, ms, {}}; }
    static SimFault babble(int bytesPerSecond) { return {Babble, bytesPerSecond, {}}; }

    // "noreply", "crc", "exception=CODE", "delay[=MS]", "split[=MS]",
    // "otheraddress[=N]", "garbage[=HEX]", "short[=N]", "function[=CODE]",
    // "late[=MS]", "babble=BYTES_PER_S";
    // false with a reason otherwise.
    static bool parse(const QString &text, SimFault *fault, QString *error);
    QString toString() const;
};
