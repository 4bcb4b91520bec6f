/*
 * Loads libcurl at run time and hands out its functions through one table. Curl() loads it at most
 * once per process, under std::call_once, and runs curl_global_init before returning the table, so
 * every caller gets a library already set up, or null. NewCurlEasy makes handles from that table.
 * The SetCurl wrappers check each option's range before calling curl_easy_setopt, whose variadic
 * argument curl reads as the range's type.
 */
#include "platform/CurlLibrary.h"

#include "platform/Diagnostics.h"

#include <dlfcn.h>

#include <mutex>

namespace formrun {

namespace {

// The soname of the libcurl ABI the headers describe; the development link is not needed.
constexpr const char *CurlSoname = "libcurl.so.4";

// Where each option range starts: the value curl_easy_setopt reads depends on it.
bool IsLongOption(CURLoption option) { return option < CURLOPTTYPE_OBJECTPOINT; }
// Data pointers and, from CURLOPTTYPE_BLOB on, curl_blob pointers both pass as pointers. For
// example, CURLOPT_URL, in the object-pointer range, is accepted here and refused by the long
// overload.
bool IsPointerOption(CURLoption option) {
    return (option >= CURLOPTTYPE_OBJECTPOINT && option < CURLOPTTYPE_FUNCTIONPOINT) || option >= CURLOPTTYPE_BLOB;
}
bool IsFunctionOption(CURLoption option) {
    return option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T;
}
bool IsOffsetOption(CURLoption option) { return option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB; }

// Looks NAME up in LIBRARY and stores it, cast to the table member's type; a missing symbol is
// diagnosed and leaves the member null.
template <typename Function>
bool Resolve(void *library, const char *name, Function &target) {
    target = reinterpret_cast<Function>(dlsym(library, name));
    if (!target)
        Diagnose(QStringLiteral("%1 lacks %2; downloads, uploads and mail fail").arg(QLatin1String(CurlSoname), QLatin1String(name)));
    return target != nullptr;
}

const CurlFunctions *Load() {
    // Kept loaded for the rest of the process: handles and curl's global state live in it.
    void *library = dlopen(CurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        Diagnose(QStringLiteral("cannot load %1 (%2); downloads, uploads and mail fail")
                     .arg(QLatin1String(CurlSoname), QString::fromLocal8Bit(dlerror())));
        return nullptr;
    }
    // Static, so the table outlives Load and the pointer returned stays valid for the process.
    static CurlFunctions functions{};
    CurlFunctions &f = functions;
    // The && chain stops at the first missing symbol, so only that one is diagnosed and the later
    // members stay unresolved.
    const bool complete = Resolve(library, "curl_global_init", f.GlobalInit) &&
                          Resolve(library, "curl_easy_init", f.EasyInit) &&
                          Resolve(library, "curl_easy_cleanup", f.EasyCleanup) &&
                          Resolve(library, "curl_easy_perform", f.EasyPerform) &&
                          Resolve(library, "curl_easy_setopt", f.EasySetopt) &&
                          Resolve(library, "curl_easy_getinfo", f.EasyGetinfo) &&
                          Resolve(library, "curl_easy_strerror", f.EasyStrerror) &&
                          Resolve(library, "curl_slist_append", f.SlistAppend) &&
                          Resolve(library, "curl_slist_free_all", f.SlistFreeAll) &&
                          Resolve(library, "curl_mime_init", f.MimeInit) &&
                          Resolve(library, "curl_mime_free", f.MimeFree) &&
                          Resolve(library, "curl_mime_addpart", f.MimeAddpart) &&
                          Resolve(library, "curl_mime_data", f.MimeData) &&
                          Resolve(library, "curl_mime_filedata", f.MimeFiledata) &&
                          Resolve(library, "curl_mime_type", f.MimeType) &&
                          Resolve(library, "curl_mime_encoder", f.MimeEncoder);
    if (!complete)
        return nullptr;
    // curl_global_init must run before any easy handle exists; it runs here, so no caller of
    // Curl() can skip it.
    const CURLcode init = f.GlobalInit(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) {
        Diagnose(QStringLiteral("%1 cannot be set up: %2; downloads, uploads and mail fail")
                     .arg(QLatin1String(CurlSoname), QString::fromUtf8(f.EasyStrerror(init))));
        return nullptr;
    }
    return &functions;
}

CURLcode WrongType(CURLoption option) {
    Diagnose(QStringLiteral("curl option %1 given a value of the wrong type").arg(static_cast<int>(option)));
    return CURLE_BAD_FUNCTION_ARGUMENT;
}

} // namespace

const CurlFunctions *Curl() {
    // One attempt per process: a library that failed to load fails every later transfer too.
    static std::once_flag once;
    static const CurlFunctions *loaded = nullptr;
    // A failed load stores null and is never retried; concurrent first callers wait for the one
    // load.
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

CurlEasy NewCurlEasy() {
    const CurlFunctions *curl = Curl();
    // Null both when the library is missing and when curl_easy_init fails.
    return CurlEasy(curl ? curl->EasyInit() : nullptr);
}

CURLcode SetCurlOption(CURL *curl, CURLoption option, long value) {
    // Curl() is not checked for null: a handle from NewCurlEasy exists only when it is non-null.
    return IsLongOption(option) ? Curl()->EasySetopt(curl, option, value) : WrongType(option);
}

CURLcode SetCurlOption(CURL *curl, CURLoption option, const void *value) {
    return IsPointerOption(option) ? Curl()->EasySetopt(curl, option, value) : WrongType(option);
}

CURLcode SetCurlOption(CURL *curl, CURLoption option, std::nullptr_t) {
    // Goes through the pointer check, so a nullptr given for a function option is refused.
    // Clearing a callback takes SetCurlFunction with a null function pointer.
    return SetCurlOption(curl, option, static_cast<const void *>(nullptr));
}

CURLcode SetCurlFunction(CURL *curl, CURLoption option, void (*function)()) {
    return IsFunctionOption(option) ? Curl()->EasySetopt(curl, option, function) : WrongType(option);
}

// A separate name rather than an overload: on 64-bit Linux curl_off_t is long, so the two
// signatures would be the same.
CURLcode SetCurlOffset(CURL *curl, CURLoption option, curl_off_t value) {
    return IsOffsetOption(option) ? Curl()->EasySetopt(curl, option, value) : WrongType(option);
}

} // namespace formrun
