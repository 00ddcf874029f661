#pragma once
/* Result codes of every libkorvex3 call. The register's own codes are never among them:
   they travel as "response" and "extended" inside the result text, with result 0.
   C uses the macros; C++ also has them as korvex3::ResultCode, with korvex3::describe. */

#define KORVEX3_OK 0                   /* success (korvex3_open returns a positive handle instead) */
#define KORVEX3_NO_HANDLE (-1)         /* the handle names no open connection */
#define KORVEX3_NO_CONNECTION (-2)     /* no TCP connection within 30000 ms */
#define KORVEX3_NOT_SENT (-3)          /* the request was not written in full */
#define KORVEX3_NO_REPLY (-4)          /* no reply data within the time-out */
#define KORVEX3_BAD_CRC (-6)           /* the reply's CRC-32 does not match */
#define KORVEX3_BAD_MAGIC (-7)         /* the reply does not start with EF BE */
#define KORVEX3_INVALID_FIELDS (-8)    /* input refused; the result text (where handed out) lists the keys */
#define KORVEX3_NULL_INPUT (-9)        /* the input is the JSON value null; nothing was sent */
#define KORVEX3_INVALID_ADDRESS (-10)  /* korvex3_open: the address is not a valid host[:port] */
#define KORVEX3_REPLY_OVER_LIMIT (-11) /* a multi-part reply grew past what the protocol can hold */

#ifdef __cplusplus
namespace korvex3 {

enum ResultCode : int {
    kOk = KORVEX3_OK,
    kNoHandle = KORVEX3_NO_HANDLE,
    kNoConnection = KORVEX3_NO_CONNECTION,
    kNotSent = KORVEX3_NOT_SENT,
    kNoReply = KORVEX3_NO_REPLY,
    kBadCrc = KORVEX3_BAD_CRC,
    kBadMagic = KORVEX3_BAD_MAGIC,
    kInvalidFields = KORVEX3_INVALID_FIELDS,
    kNullInput = KORVEX3_NULL_INPUT,
    kInvalidAddress = KORVEX3_INVALID_ADDRESS,
    kReplyOverLimit = KORVEX3_REPLY_OVER_LIMIT,
};

// A plain-words description of a result code, for messages to people.
inline const char* describe(int code)
{
    switch (code) {
    case kOk: return "success";
    case kNoHandle: return "the handle names no open connection";
    case kNoConnection: return "no TCP connection within 30000 ms";
    case kNotSent: return "the request was not written in full";
    case kNoReply: return "no reply within the time-out";
    case kBadCrc: return "the reply's CRC does not match";
    case kBadMagic: return "the reply does not start with the magic EF BE";
    case kInvalidFields: return "input fields refused";
    case kNullInput: return "the input is the JSON value null";
    case kInvalidAddress: return "invalid address";
    case kReplyOverLimit: return "the register's multi-part reply broke the protocol's limits";
    default: return code > 0 ? "connection handle" : "unknown result code";
    }
}

}  // namespace korvex3
#endif
