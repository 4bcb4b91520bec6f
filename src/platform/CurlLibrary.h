#pragma once

// libcurl, loaded on the first download, upload or mail rather than linked: most projects
// never touch the network, and linking it would map curl and its TLS, Kerberos, LDAP and
// SSH libraries into every start. <curl/curl.h> still gives the types and constants.

#include <curl/curl.h>

#include <memory>

namespace formrun {

// The curl functions the engine uses, resolved from "libcurl.so.4".
struct CurlFunctions {
    CURLcode (*GlobalInit)(long flags);
    CURL *(*EasyInit)();
    void (*EasyCleanup)(CURL *curl);
    CURLcode (*EasyPerform)(CURL *curl);
    CURLcode (*EasySetopt)(CURL *curl, CURLoption option, ...);
    CURLcode (*EasyGetinfo)(CURL *curl, CURLINFO info, ...);
    const char *(*EasyStrerror)(CURLcode code);
    curl_slist *(*SlistAppend)(curl_slist *list, const char *text);
    void (*SlistFreeAll)(curl_slist *list);
    curl_mime *(*MimeInit)(CURL *curl);
    void (*MimeFree)(curl_mime *mime);
    curl_mimepart *(*MimeAddpart)(curl_mime *mime);
    CURLcode (*MimeData)(curl_mimepart *part, const char *data, size_t size);
    CURLcode (*MimeFiledata)(curl_mimepart *part, const char *path);
    CURLcode (*MimeType)(curl_mimepart *part, const char *type);
    CURLcode (*MimeEncoder)(curl_mimepart *part, const char *encoding);
};

// libcurl, loaded and set up (curl_global_init) once per process, safe from any thread.
// Null when it cannot be loaded or lacks a function; --diagnose tells why, once.
const CurlFunctions *Curl();

struct CurlEasyDeleter {
    void operator()(CURL *curl) const { Curl()->EasyCleanup(curl); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist *list) const { Curl()->SlistFreeAll(list); }
};
struct CurlMimeDeleter {
    void operator()(curl_mime *mime) const { Curl()->MimeFree(mime); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;

// A new easy handle; null when libcurl is missing or out of memory.
CurlEasy NewCurlEasy();

// curl_easy_setopt with VALUE of the type OPTION's range wants: long below
// CURLOPTTYPE_OBJECTPOINT, a data pointer below CURLOPTTYPE_FUNCTIONPOINT, a function
// pointer below CURLOPTTYPE_OFF_T, curl_off_t below CURLOPTTYPE_BLOB, a curl_blob pointer
// above. curl reads the value as that type whatever was passed, so a value of another type
// is refused with CURLE_BAD_FUNCTION_ARGUMENT. Only for a handle from NewCurlEasy.
CURLcode SetCurlOption(CURL *curl, CURLoption option, long value);
CURLcode SetCurlOption(CURL *curl, CURLoption option, const void *value);
CURLcode SetCurlOption(CURL *curl, CURLoption option, std::nullptr_t);
CURLcode SetCurlOffset(CURL *curl, CURLoption option, curl_off_t value);
CURLcode SetCurlFunction(CURL *curl, CURLoption option, void (*function)());
template <typename Result, typename... Args>
CURLcode SetCurlOption(CURL *curl, CURLoption option, Result (*function)(Args...)) {
    // Every function pointer has one representation; curl calls it with its own signature.
    return SetCurlFunction(curl, option, reinterpret_cast<void (*)()>(function));
}

} // namespace formrun
