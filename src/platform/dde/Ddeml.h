// Dynamic data exchange between programs of the same user, under the DDEML names and with their results:
// a server registers a service name, a client connects to a service and topic and sends execute commands,
// each of which the server acknowledges or refuses.
//
// Each registered service is a local socket in the user's runtime directory (DdeSocket.h). Only the same
// user can connect: the directory and the socket are the owner's alone, and both ends check the user id
// of the other. What a server gets is outside input: a message longer than DDE_MAX_MESSAGE is refused with
// a reply and never read into memory, and one transaction is handled at a time per instance, so a callback
// that opens a modal loop is not entered again.
//
// An instance belongs to the thread that initialised it; its callback runs on that thread, from its Qt
// event loop (connects, executes, disconnects seen while the program waits for events) or inside a DDEML
// call of the same instance. A client's calls block, up to their time-out, and need no event loop.
#pragma once

#include <cstdint>
#include <functional>

using HCONV = uint32_t;      // a conversation, 0 for none
using HSZ = uint32_t;        // a string handle, 0 for none; the same text (in any letter case) gives the same handle
using HDDEDATA = uintptr_t;  // a data handle, or a callback's result (TRUE, FALSE, acknowledgement flags)
using HCONVLIST = uintptr_t; // unused, kept for the callback's signature

inline constexpr unsigned CP_WINANSI = 1004;
inline constexpr unsigned CF_TEXT = 1;

// DdeInitialize commands.
inline constexpr uint32_t APPCMD_CLIENTONLY = 0x00000010;
inline constexpr uint32_t APPCMD_FILTERINITS = 0x00000020;

// DdeNameService commands.
inline constexpr unsigned DNS_REGISTER = 0x0001;
inline constexpr unsigned DNS_UNREGISTER = 0x0002;

// Transaction types.
inline constexpr unsigned XTYP_ERROR = 0x8002;
inline constexpr unsigned XTYP_EXECUTE = 0x4050;
inline constexpr unsigned XTYP_CONNECT = 0x1062;
inline constexpr unsigned XTYP_CONNECT_CONFIRM = 0x8072;
inline constexpr unsigned XTYP_DISCONNECT = 0x80C2;

// Acknowledgement flags of an execute: DDE_FACK when the server carried it out, DDE_FBUSY when it was busy,
// neither (DDE_FNOTPROCESSED) when it refused it.
inline constexpr uint32_t DDE_FACK = 0x8000;
inline constexpr uint32_t DDE_FBUSY = 0x4000;
inline constexpr uint32_t DDE_FNOTPROCESSED = 0x0000;

// Time-out for DdeClientTransaction that waits for no reply (not supported: every execute waits).
inline constexpr uint32_t TIMEOUT_ASYNC = 0xFFFFFFFF;

// The longest execute data a server reads; a longer one is refused with DDE_FNOTPROCESSED.
inline constexpr uint32_t DDE_MAX_MESSAGE = 8192;

// Error codes (DdeInitialize's result, DdeGetLastError).
inline constexpr unsigned DMLERR_NO_ERROR = 0;
inline constexpr unsigned DMLERR_BUSY = 0x4001;
inline constexpr unsigned DMLERR_DLL_NOT_INITIALIZED = 0x4003;
inline constexpr unsigned DMLERR_DLL_USAGE = 0x4004;
inline constexpr unsigned DMLERR_EXECACKTIMEOUT = 0x4005;
inline constexpr unsigned DMLERR_INVALIDPARAMETER = 0x4006;
inline constexpr unsigned DMLERR_NOTPROCESSED = 0x4009;
inline constexpr unsigned DMLERR_NO_CONV_ESTABLISHED = 0x400a;
inline constexpr unsigned DMLERR_SERVER_DIED = 0x400e;
inline constexpr unsigned DMLERR_SYS_ERROR = 0x400f;

// The callback: transaction type, format, conversation, string handles 1 and 2, data, two data words.
//   XTYP_CONNECT          hsz1 topic, hsz2 service; TRUE accepts the conversation
//   XTYP_CONNECT_CONFIRM  hsz1 topic, hsz2 service; the conversation is set up
//   XTYP_EXECUTE          hsz1 topic, data the command (DdeGetData, valid during the call); returns the
//                         acknowledgement flags
//   XTYP_DISCONNECT       the partner ended the conversation, or its program went away
//   XTYP_ERROR            dw1's low word is the error code
using PFNCALLBACK = std::function<HDDEDATA(unsigned type, unsigned format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                           HDDEDATA data, uintptr_t dw1, uintptr_t dw2)>;

// *idInst must be 0; it receives the new instance's id. DMLERR_NO_ERROR on success.
unsigned DdeInitialize(uint32_t* idInst, PFNCALLBACK callback, uint32_t command, uint32_t reserved);
// Ends every conversation of the instance, unregisters its services and frees its string handles.
bool DdeUninitialize(uint32_t idInst);
unsigned DdeGetLastError(uint32_t idInst);

// 0 when the text is empty, longer than 255 characters, or the code page is not CP_WINANSI.
HSZ DdeCreateStringHandle(uint32_t idInst, const char* text, unsigned codePage);
bool DdeFreeStringHandle(uint32_t idInst, HSZ handle);

// Registers (DNS_REGISTER) or unregisters the service of a server instance; nonzero on success. Fails when
// another running server holds the service.
HDDEDATA DdeNameService(uint32_t idInst, HSZ service, HSZ reserved, unsigned command);

// Connects to a running server's service and topic; 0 when no server answers or it refuses. The context
// must be null.
HCONV DdeConnect(uint32_t idInst, HSZ service, HSZ topic, const void* context);
bool DdeDisconnect(HCONV conversation);

// Only XTYP_EXECUTE on a client conversation, synchronously: sends the data and waits up to `timeout`
// milliseconds for the server's answer. Nonzero when the server acknowledged (DDE_FACK); *result (when not
// null) receives the acknowledgement flags. A conversation the server has ended is forgotten (the instance's
// callback gets XTYP_DISCONNECT) and the call fails with DMLERR_NO_CONV_ESTABLISHED.
HDDEDATA DdeClientTransaction(const void* data, uint32_t length, HCONV conversation, HSZ item, unsigned format,
                              unsigned type, uint32_t timeout, uint32_t* result);

// Copies up to `max` bytes from `offset` of the data; with a null destination, the data's size.
uint32_t DdeGetData(HDDEDATA data, void* destination, uint32_t max, uint32_t offset);
