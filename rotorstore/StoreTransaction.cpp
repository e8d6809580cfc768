#include "rotorstore/StoreTransaction.h"

#include "rotorstore/StoreSchema.h"
#include "rotorstore/Try.h"

namespace rotaglen::rotorstore {

// Opens the store for reading and begins a transaction, so that all that is read after it comes
// from one commit; gives what the file holds, nothing when there is no file.
Outcome<std::optional<Contents>> BeginReading(StoreFile& file)
{
    TRY_ASSIGN(const bool opened, file.openForReading());
    if (!opened)
        return std::optional<Contents>();
    TRY(file.begin());
    TRY_ASSIGN(const Contents contents, Inspect(file));
    return std::optional<Contents>(contents);
}

namespace {

// Opens the store for writing (see StoreFile::openForWriting) and makes it a store of this format
// in the same transaction, when it is empty or of an earlier one.
Status BeginWriting(StoreFile& file)
{
    TRY(file.openForWriting());
    TRY_ASSIGN(const Contents contents, Inspect(file));
    if (contents.empty && IsLink(file.path()))
        // A link the user made to a store of theirs elsewhere is followed; but an empty file there is
        // no store this program made, and one it must not turn into one (another program's file,
        // emptied or not yet written).
        return Unwritable(file.path(), "it is a symbolic link to " + LinkTarget(file.path()) +
                                           ", which is not a rotor store (it holds nothing yet); a store is "
                                           "made only where this program creates the file: remove the link, "
                                           "or point it at a rotor store");
    // An empty file was made just now, by this writer or another, or left empty by a writer killed
    // before its first commit: it is made a store in this same transaction.
    return MakeCurrent(file, contents);
}

} // namespace

// Runs `change` in one write transaction and commits it, or leaves the file as it was. `committed`
// then runs on the same connection, outside the transaction.
Status Write(const std::filesystem::path& path, const std::function<Status(StoreFile&)>& change,
             const std::function<Status(StoreFile&)>& committed)
{
    StoreFile file(path);
    TRY(BeginWriting(file));
    TRY(change(file));
    TRY(file.commit());
    return committed ? committed(file) : Status(Done{});
}

} // namespace rotaglen::rotorstore
