#pragma once
// The values the download library and its callers exchange: request states,
// install states, status codes and the receipt a request gets.

#include <cstdint>

namespace Orvane {

enum DWNLMGR_REQUEST_STATUS : std::int32_t {
    DESCRIPTION_REQUEST_STARTED = 0,
    DESCRIPTION_REQUEST_ENDED = 1,
    DESCRIPTION_REQUEST_ABORTED = 2,
    NOTHING_TO_DOWNLOAD = 3,
    DOWNLOAD_STARTED = 4,
    DOWNLOAD_ENDED = 5,
    DOWNLOAD_ABORTED = 6,
    SUSPENDED = 7,
    STATUS_NONE = 8,
    eREQ_STARTED = 9,
    eREQ_ENDED = 10,
    eREQ_ABORTED = 11,
};

enum DWNLMGR_INSTALL_STATUS : std::int32_t {
    RUNNING = 0,
    FINISHED = 1,
    FINISHED_WITH_PENDING = 2,
};

// Whose download an install notice reports.
enum DWNLMGR_DOWNLOAD_TYPE : std::int32_t {
    AUTOMATIC = 0,
    MANUAL = 1,
    REGIONS = 2,
};

// The owner's user type as the downloaders read it.
enum DWNLMGR_USER_TYPE : std::int32_t {
    USER_TYPE_DEFAULT = 0,
    USER_TYPE_1 = 1,
};

// The third field of a receipt: which kind of request answered.
enum DWNLMGR_REQUEST_TYPE : std::int32_t {
    REQUEST_TYPE_TILES = 0,
    REQUEST_TYPE_TERRAIN = 2,
    REQUEST_TYPE_BASEMAPS_DESCRIPTION = 4,
    REQUEST_TYPE_AUTOROUTING = 6,
};

// The kind of network request a downloader keeps in a record; each downloader
// numbers its own. Aborting kind 12 also aborts 13 to 15 (the tile downloads
// that follow a description).
using OrvRequestType = std::uint32_t;

// How a request's progress is counted: not at all, by whole finished
// transfers, or by bytes within each transfer.
enum OrvProgressTypes : std::uint32_t {
    PROGRESS_NONE = 0,
    PROGRESS_BY_TRANSFERS = 1,
    PROGRESS_BY_BYTES = 2,
};

// Value 10 has no name of its own.
enum DWNLMGR_STATUS_CODE : std::int32_t {
    eCONFIG_OK = 0,
    eSERVERADDRESS_INVALID = 1,
    eDEVICEID_INVALID = 2,
    eBUNDLE_NAME_INVALID = 3,
    eBUNDLEVERSION_INVALID = 4,
    eAPPREGION_INVALID = 5,
    eLANGUAGE_INVALID = 6,
    eIOSVERSION_INVALID = 7,
    eDESTFOLDER_PATH_ERROR = 8,
    eAPPTOKEN_INVALID = 9,
    eAPP_GROUP_INVALID = 11,
    eNOT_CONFIGURED = 12,
    eREQUEST_OK = 13,
    eREQUEST_REJECTED = 14,
    eREQUEST_INVALID = 15,
    eINTERNAL_ERROR = 16,
    eNOTHING_TO_DO = 17,
    ePARTIAL_DOWNLOAD = 18,
    eCONNECTION_PROBLEM = 19,
    eTIMEOUT_PROBLEM = 20,
    eFILES_NOT_FOUND = 21,
    eFILES_FORBIDDEN = 22,
    eOUT_OF_REGIONS = 23,
    eUNDEFINED_ERROR = 24,
};

// What a request call answers: the new request's id and eREQUEST_OK, or the
// id REQID_ERR and the reason of the refusal.
struct OrvRequestReceipt {
    static constexpr std::int32_t REQID_ERR = -1;
    std::int32_t requestId = REQID_ERR;
    std::int32_t statusCode = eNOT_CONFIGURED;
    std::int32_t requestType = REQUEST_TYPE_TILES;
};

}  // namespace Orvane
