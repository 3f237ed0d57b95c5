#include "fontmanager/LibraryLocation.h"

#include <stdexcept>

namespace Vellumine {

namespace {

const std::string sqliteScheme = "sqlite:";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "postgresql://ann:secret@host/db?password=x" → "postgresql://ann:***@host/db?password=***"
std::string maskPasswords(std::string url) {
    const auto authority = url.find("://");
    const auto at = url.find('@', authority == std::string::npos ? 0 : authority + 3);
    const auto slash = url.find('/', authority == std::string::npos ? 0 : authority + 3);
    if (authority != std::string::npos && at != std::string::npos &&
        (slash == std::string::npos || at < slash)) {
        const auto colon = url.find(':', authority + 3);
        if (colon != std::string::npos && colon < at) {
            url.replace(colon + 1, at - colon - 1, "***");
        }
    }
    for (std::size_t at = url.find("password="); at != std::string::npos;
         at = url.find("password=", at + 1)) {
        const std::size_t value = at + 9;
        const std::size_t end = url.find('&', value);
        url.replace(value, (end == std::string::npos ? url.size() : end) - value, "***");
    }
    return url;
}

} // namespace

LibraryLocation LibraryLocation::sqliteFile(const std::filesystem::path& file) {
    LibraryLocation location;
    location.kind = Kind::sqlite;
    location.file = file;
    location.url = sqliteScheme + file.string();
    location.source = "default";
    return location;
}

LibraryLocation LibraryLocation::parse(const std::string& url, const std::string& source) {
    if (startsWith(url, sqliteScheme)) {
        const std::filesystem::path file = url.substr(sqliteScheme.size());
        if (file.empty()) {
            throw std::invalid_argument("library URL '" + url + "' (from " + source +
                                        ") names no SQLite file");
        }
        LibraryLocation location = sqliteFile(std::filesystem::absolute(file));
        location.source = source;
        return location;
    }
    if (startsWith(url, "postgresql://") || startsWith(url, "postgres://")) {
        LibraryLocation location;
        location.kind = Kind::postgresql;
        location.url = url;
        location.source = source;
        return location;
    }
    throw std::invalid_argument("library URL '" + maskPasswords(url) + "' (from " + source +
                                ") is neither sqlite:PATH nor postgresql://…");
}

std::string LibraryLocation::shown() const {
    return kind == Kind::postgresql ? maskPasswords(url) : url;
}

} // namespace Vellumine
