#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/BitFlags.h"
#include "engine/io/ArchiveType.h"

#include <atomic>
#include <string>

namespace Orv2 {

class AbstractProperty;
class PropertyNode;

/// The outcome of a resource's last load attempt.
enum eResourceError : int {
    RESOURCEERROR_NONE = -1,
    RESOURCEERROR_UNSPECIFIED = 0,
    RESOURCEERROR_PREREQUISITES = 1,
    RESOURCEERROR_FILE_NOT_FOUND = 2,
    RESOURCEERROR_FILENAME_EMPTY = 3,
    RESOURCEERROR_INVALID_FORMAT = 4,
    RESOURCEERROR_SUBRESOURCE = 5,
    RESOURCEERROR_TOO_BIG = 6,
};

/// One loadable asset of the game, read from a data file. The kinds supply the
/// loading; the base keeps the file, whether an attempt has finished, its error
/// and the object's weight in the load progress. Objects are loaded on the
/// loading thread and read on the main thread, so the finished flag and the
/// error are atomic.
class ResourceObject : public BaseObject {
    ORV_RTTI("ResourceObject", &BaseObject::rtti)
public:
    /// A non-empty name is kept in the standard file-name form.
    explicit ResourceObject(std::string const& file);
    /// An empty file name; the node's "file" and "archive" when given.
    explicit ResourceObject(AbstractProperty* node);

    /// Reads "file" and "archive", each only when present.
    void SetProperties(PropertyNode* node);

    /// Loads the asset and ends with SetFinished, also when it failed.
    virtual void Load() = 0;
    /// The loaded asset: the object itself or what it holds, as the kind decides.
    virtual BaseObject* GetResource() = 0;
    /// Releases the asset and makes the object loadable again. Every kind's
    /// version ends by calling this one.
    virtual void FreeResource();
    /// True when this object's file name is not empty and equals the other's.
    virtual bool Equals(ResourceObject* other);
    /// The file name in double quotes, whether it loaded, and the error if any.
    virtual std::string ToStringForResource() const;
    virtual void SetFinished();
    virtual void SetError(eResourceError error);

    std::string ToString() const override;

    std::string const& GetFileName() const { return m_FileName; }
    /// Whether a load attempt has ended; GetError tells whether it succeeded.
    bool IsLoaded() const { return m_Loaded.load(); }
    eResourceError GetError() const { return m_Error.load(); }
    /// The message of the current error code.
    std::string GetErrorMessage() const;
    int GetUnits() const { return m_Units; }
    BitFlags_t<eArchiveType> GetArchiveType() const { return m_ArchiveType; }

protected:
    /// Kept in the standard form; an empty name stays empty.
    void SetFileName(std::string const& file);
    void SetUnits(int units) { m_Units = units; }

private:
    std::string m_FileName;
    std::atomic<bool> m_Loaded{false};
    std::atomic<eResourceError> m_Error{RESOURCEERROR_NONE};
    int m_Units = 1;
    BitFlags_t<eArchiveType> m_ArchiveType{ARCHIVETYPE_CURRENT};
};

} // namespace Orv2
