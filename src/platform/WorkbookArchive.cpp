// The archive of a workbook file: reading its parts with the sizes they
// declare checked, building a new archive in memory, and writing files
// atomically.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "platform/WorkbookImpl.h"

#include "platform/StateRegistry.h"

namespace Platform::WorkbookImpl {

// Maps the whole file read-only and leaves data and size set for as long as the object lives. An
// empty file is not mapped, because mmap refuses a length of zero, so size 0 is a valid result
// that callers have to handle.
FileMap::FileMap(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(WorkbookErrorKind::NoAccess, "cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    // Opening a folder for reading succeeds too, so the type is checked before st_size is taken as
    // a length.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(WorkbookErrorKind::NoAccess, path + " is not a file");
    }
    size = static_cast<std::size_t>(st.st_size);
    if (size > 0) {
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            // errno is saved before close, which may overwrite it. On success the descriptor can
            // be closed at once, since the mapping stays valid without it.
            int e = errno;
            ::close(fd);
            fail(WorkbookErrorKind::NoAccess, "cannot read " + path + ": " + std::strerror(e));
        }
        data = static_cast<const char*>(p);
    }
    ::close(fd);
}

FileMap::~FileMap()
{
    // Nothing was mapped for an empty file, so there is nothing to release.
    if (data) ::munmap(const_cast<char*>(data), size);
}

// ---------------------------------------------------------------- reading

ZipArchive::~ZipArchive()
{
    // zip_discard drops the archive without writing anything. It runs in the destructor body,
    // before the member file_ is destroyed, because the archive still reads from that mapping.
    if (zip_) zip_discard(zip_);
}

// Maps the file, lets the library check and list it, then builds a second index of raw positions
// with indexDirectory. read goes through the library's index, while storedView, sheetPieces and
// ZipWriter::copy use the raw one.
void ZipArchive::open(const std::string& path)
{
    file_ = FileMap(path);
    if (file_.size == 0) fail(WorkbookErrorKind::Damaged, "damaged workbook " + path + ": the file is empty");
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells the library not to free the buffer. It reads straight from the mapping, so file_
    // must stay as it is while zip_ is open.
    zip_source_t* src = zip_source_buffer_create(file_.data, file_.size, 0, &err);
    if (!src) fail(WorkbookErrorKind::NoAccess, "out of memory reading " + path);
    zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!zip_) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it. The message is copied before zip_error_fini, which may release its text.
        zip_source_free(src);
        std::string msg = zip_error_strerror(&err);
        zip_error_fini(&err);
        fail(WorkbookErrorKind::Damaged, "damaged workbook " + path + ": " + msg);
    }
    zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
        if (!name) fail(WorkbookErrorKind::Damaged, "damaged workbook " + path);
        entries_[name] = static_cast<zip_uint64_t>(i);
        order_.push_back(name);
    }
    indexDirectory();
}

// The size a part unpacks to, as its entry in the archive declares it; a size
// the entry's packed bytes cannot hold, or one above what any workbook part is
// allowed, makes the workbook damaged.
std::size_t ZipArchive::declaredSize(const std::string& name, const zip_stat_t& st) const
{
    // An entry that declares no size is read with the general limit in place of its own.
    if (!(st.valid & ZIP_STAT_SIZE)) return kMaxPartSize;
    const zip_uint64_t size = st.size;
    auto lie = [&](const std::string& why) {
        fail(WorkbookErrorKind::Damaged,
             "damaged workbook: part " + name + " claims " + std::to_string(size) + " bytes, " + why);
    };
    if (size > kMaxPartSize) lie("more than a workbook part may hold");
    if (st.valid & ZIP_STAT_COMP_SIZE) {
        if (st.comp_size > file_.size) lie("in more packed bytes than the file holds");
        const bool method = st.valid & ZIP_STAT_COMP_METHOD;
        if (method && st.comp_method == ZIP_CM_STORE && size != st.comp_size)
            lie("stored in " + std::to_string(st.comp_size));
        // The extra 1024 bytes give very small parts some slack: 10 packed bytes may claim up to
        // 10 * kMaxDeflateRatio + 1024 bytes.
        if (method && st.comp_method == ZIP_CM_DEFLATE && size > st.comp_size * kMaxDeflateRatio + 1024)
            lie("more than " + std::to_string(st.comp_size) + " packed bytes can hold");
    }
    return static_cast<std::size_t>(size);
}

// Unpacks one whole part through the library. A missing, unreadable or overlong part is reported
// as Damaged, and no partial text is returned.
std::string ZipArchive::read(const std::string& name)
{
    auto e = entries_.find(name);
    if (e == entries_.end()) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is missing");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, e->second, 0, &st) != 0)
        fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be read");
    const std::size_t limit = declaredSize(name, st);
    zip_file_t* f = zip_fopen_index(zip_, e->second, 0);
    if (!f) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be read");
    // One byte more than declared is asked for, so that a part whose bytes
    // run on past its size is found.
    std::string data;
    std::size_t have = 0;
    // A part declared as 100 bytes gets a buffer of 101: the first read brings 100, the next asks
    // for one more and gets 0, which ends the loop. A 101st byte would make have exceed the limit.
    // Without a declared size the buffer starts at 64 KB and doubles up to limit + 1.
    data.resize((st.valid & ZIP_STAT_SIZE) ? limit + 1 : std::size_t{1} << 16);
    for (;;) {
        if (have == data.size()) data.resize(std::min(data.size() * 2, limit + 1));
        zip_int64_t n = zip_fread(f, data.data() + have, data.size() - have);
        if (n < 0) {
            zip_fclose(f);
            fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be read");
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
        if (have > limit) {
            zip_fclose(f);
            fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is longer than its entry says");
        }
    }
    data.resize(have);
    // Closing can still report an error, so the text is returned only after it succeeds.
    if (zip_fclose(f) != 0) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is corrupt");
    return data;
}

namespace {

// Reads two bytes with the low one first, so 34 12 gives 0x1234. Going through unsigned char keeps
// bytes of 0x80 and above from turning negative, and reading bytewise works at any address.
std::uint16_t le16(const char* p)
{
    const auto* d = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(d[0] | (d[1] << 8));
}

std::uint32_t le32(const char* p)
{
    // The upper half is widened before the shift, so its top bit does not land in the sign bit of
    // an int.
    return static_cast<std::uint32_t>(le16(p)) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}

// Writes the low 16 bits of v, low byte first, and drops the rest; a caller with a larger value
// has to check it beforehand.
void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The extra field that says where the pieces of a sheet part lie: its id,
// then a version byte, a spare byte, the last row number, and the length,
// packed length and checksum of each of the four pieces.
constexpr std::uint16_t kPiecesId = 0x4b56;
// This comes to 54 bytes: 2 for version and spare byte, 4 for the last row, and 12 for each of the
// four pieces. The id and length in front of every extra field are not counted.
constexpr std::size_t kPiecesLength = 2 + 4 + 4 * 12;

}  // namespace

// Gives the text of an uncompressed, unencrypted part without copying it. The view points into the
// mapped file and is valid only while this archive keeps it open. Parts missing from the raw index
// give nullopt as well.
std::optional<std::string_view> ZipArchive::storedView(const std::string& name) const
{
    const Raw* r = raw(name);
    if (!r || r->method != ZIP_CM_STORE || (r->flags & 1) || r->packed.size() != r->size) return std::nullopt;
    return r->packed;
}

const ZipArchive::Raw* ZipArchive::raw(const std::string& name) const
{
    auto it = raw_.find(name);
    return it == raw_.end() ? nullptr : &it->second;
}

// Finds where the four separately packed pieces of a sheet lie, so that one can be unpacked
// without the others. nullopt means that no usable description was found, and the part can still
// be read whole.
std::optional<SheetPieces> ZipArchive::sheetPieces(const std::string& name) const
{
    const Raw* r = raw(name);
    if (!r || r->method != ZIP_CM_DEFLATE || (r->flags & 1)) return std::nullopt;
    // Sizes the entry cannot hold are left to the reading of the whole part,
    // which finds the workbook damaged.
    if (r->size > kMaxPartSize || r->size > r->packed.size() * kMaxDeflateRatio + 1024) return std::nullopt;
    std::string_view extra = r->extra;
    // The extra field is a run of records, each with a 2-byte id, a 2-byte length and that many
    // bytes of content. Foreign records are stepped over, and one that runs past the end stops the
    // search.
    while (extra.size() >= 4) {
        const std::size_t length = le16(extra.data() + 2);
        if (length + 4 > extra.size()) return std::nullopt;
        if (le16(extra.data()) == kPiecesId && length == kPiecesLength && extra[4] == 1) {
            const char* p = extra.data() + 4;
            SheetPieces s;
            s.lastRow = le32(p + 2);
            PackedPiece* pieces[] = {&s.head, &s.sealed, &s.open, &s.tail};
            std::size_t at = 0, size = 0;
            uLong crc = crc32(0, nullptr, 0);
            for (int i = 0; i < 4; ++i) {
                // The piece records start 6 bytes into the content, after version, spare byte and
                // row number; the second one is therefore at 6 + 12 = 18.
                const char* q = p + 6 + 12 * i;
                PackedPiece& piece = *pieces[i];
                piece.size = le32(q);
                const std::size_t packed = le32(q + 4);
                piece.crc = le32(q + 8);
                // at never exceeds the packed size, since each piece is checked before it is
                // added, so the subtraction cannot wrap around.
                if (packed > r->packed.size() - at) return std::nullopt;
                piece.packed = r->packed.substr(at, packed);
                at += packed;
                size += piece.size;
                // Works out the checksum of the joined text from the checksums and lengths of its
                // pieces, without unpacking anything. The result can then be compared with the
                // checksum of the entry.
                crc = crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.size));
            }
            // Believed only when it accounts for the whole entry, byte for byte.
            if (at != r->packed.size() || size != r->size || crc != r->crc || s.tail.packed.empty())
                return std::nullopt;
            return s;
        }
        extra.remove_prefix(length + 4);
    }
    return std::nullopt;
}

// Writes the record that sheetPieces reads, 58 bytes with id and length. Order and widths here
// must match the offsets used there, and a change of layout needs another version byte than 1.
std::string sheetPiecesField(const SheetPieces& s)
{
    std::string f;
    put16(f, kPiecesId);
    put16(f, kPiecesLength);
    f += '\1';
    f += '\0';
    put32(f, static_cast<std::uint32_t>(s.lastRow));
    for (const PackedPiece* piece : {&s.head, &s.sealed, &s.open, &s.tail}) {
        put32(f, static_cast<std::uint32_t>(piece->size));
        put32(f, static_cast<std::uint32_t>(piece->packed.size()));
        put32(f, piece->crc);
    }
    return f;
}

// Reads the archive's directory: where each part's packed bytes lie, how
// they are packed, and the extra field of its entry. Entries that need the
// 64-bit extension, or whose local header is not where the directory says,
// are left out; they are read (and copied) through the library.
void ZipArchive::indexDirectory()
{
    const char* d = file_.data;
    const std::size_t n = file_.size;
    // An archive's end record takes at least 22 bytes.
    if (n < 22) return;
    std::size_t eocd = std::string::npos;
    // The end record is followed by a comment of up to 65535 bytes, so its signature is searched
    // backwards from the last place it can start. Without a comment it is found in the first step,
    // at n - 22.
    for (std::size_t i = n - 22 + 1; i-- > 0 && n - i <= 22 + 65535;)
        if (le32(d + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd == std::string::npos) return;
    std::size_t count = le16(d + eocd + 10), cd = le32(d + eocd + 16);
    for (std::size_t k = 0; k < count; ++k) {
        // A broken directory entry ends the indexing but is no error here: entries found so far
        // stay usable, and the others go through the library.
        if (cd + 46 > n || le32(d + cd) != 0x02014b50) return;
        const std::size_t nlen = le16(d + cd + 28), elen = le16(d + cd + 30), clen = le16(d + cd + 32);
        if (cd + 46 + nlen + elen > n) return;
        Raw r;
        r.flags = le16(d + cd + 8);
        r.method = le16(d + cd + 10);
        r.time = le16(d + cd + 12);
        r.date = le16(d + cd + 14);
        r.crc = le32(d + cd + 16);
        const std::size_t csize = le32(d + cd + 20), usize = le32(d + cd + 24), local = le32(d + cd + 42);
        r.size = usize;
        r.extra = std::string_view(d + cd + 46 + nlen, elen);
        std::string name(d + cd + 46, nlen);
        // All ones in a 32-bit field means that the real value stands in the 64-bit extension.
        const bool wide = csize == 0xffffffff || usize == 0xffffffff || local == 0xffffffff;
        if (!wide && local + 30 <= n && le32(d + local) == 0x04034b50) {
            // The lengths of name and extra field are taken from the local header, because its
            // extra field can differ from the one in the directory. ZipWriter, for one, writes the
            // extra field to the directory alone.
            const std::size_t start = local + 30 + le16(d + local + 26) + le16(d + local + 28);
            // start is compared with n first, so that n - start cannot wrap around.
            if (start <= n && csize <= n - start) {
                r.packed = std::string_view(d + start, csize);
                raw_.emplace(std::move(name), r);
            }
        }
        cd += 46 + nlen + elen + clen;
    }
}

// ---------------------------------------------------------------- packing

namespace {

// Packers and unpackers are set up once per thread and reset for each piece:
// setting one up costs more than packing a sample. Short texts are packed
// with a small window and table, which any unpacker reads alike.
constexpr std::size_t kShortText = 4096;

// Returns this thread's stream for a text of the given size, freshly reset. The next call for the
// same size class resets the same stream, so one piece must be finished before another is begun.
z_stream& deflater(std::size_t size)
{
    struct Packer {
        z_stream z{};
        bool ready = false;
        Packer(int windowBits, int memLevel)
        {
            // The negative window size asks for a bare deflate stream without zlib header and
            // trailer, the form zip entries hold. Level 1 favours speed over size.
            ready = deflateInit2(&z, 1, Z_DEFLATED, -windowBits, memLevel, Z_DEFAULT_STRATEGY) == Z_OK;
        }
        ~Packer()
        {
            if (ready) deflateEnd(&z);
        }
    };
    // kept across resets: this thread's deflate streams, reset before every use
    thread_local Packer shortOne(9, 1), longOne(15, 8);
    Packer& p = size <= kShortText ? shortOne : longOne;
    if (!p.ready || deflateReset(&p.z) != Z_OK) throw std::bad_alloc();
    return p.z;
}

z_stream& inflater()
{
    struct Unpacker {
        z_stream z{};
        bool ready = false;
        // The largest window is used, so pieces from either packer, and from other programs, can
        // be unpacked.
        Unpacker() { ready = inflateInit2(&z, -15) == Z_OK; }
        ~Unpacker()
        {
            if (ready) inflateEnd(&z);
        }
    };
    // kept across resets: this thread's inflate stream, reset before every use
    thread_local Unpacker u;
    if (!u.ready || inflateReset(&u.z) != Z_OK) throw std::bad_alloc();
    return u.z;
}

}  // namespace

// Packs the given texts, in order, as one piece appended to packed. A piece that is not last ends
// on a byte boundary with the stream left open, so further pieces can follow directly. The
// returned piece is a view into packed, and appending to that string later may move its bytes and
// leave the view dangling.
PackedPiece deflatePiece(const std::vector<std::string_view>& text, bool last, std::string& packed)
{
    PackedPiece piece;
    std::size_t total = 0;
    for (auto t : text) total += t.size();
    // An empty piece in the middle needs no bytes, but an empty last one still has to write the
    // end of the stream.
    if (total == 0 && !last) return piece;
    z_stream& z = deflater(total);
    const std::size_t start = packed.size();
    std::size_t used = 0;
    // Resizing may move the string, so the output pointer is set anew from the count of bytes
    // used.
    auto room = [&](std::size_t more) {
        packed.resize(start + used + more);
        z.next_out = reinterpret_cast<Bytef*>(packed.data() + start + used);
        z.avail_out = static_cast<uInt>(more);
    };
    room(deflateBound(&z, static_cast<uLong>(total)) + 64);
    uLong crc = crc32(0, nullptr, 0);
    // With no texts at all, one empty text makes the loop run once and write the end of the
    // stream.
    const std::vector<std::string_view> parts = text.empty() ? std::vector<std::string_view>{{}} : text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view t = parts[i];
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(t.data()), t.size());
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(t.data()));
        z.avail_in = static_cast<uInt>(t.size());
        // Only the last text flushes. Three texts of a middle piece get Z_NO_FLUSH, Z_NO_FLUSH and
        // Z_SYNC_FLUSH; in the last piece the third gets Z_FINISH.
        const int flush = i + 1 < parts.size() ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            if (z.avail_out == 0) room(std::max<std::size_t>(total / 4, 4096));
            const uInt before = z.avail_out;
            const int rc = deflate(&z, flush);
            used += before - z.avail_out;
            if (rc == Z_STREAM_ERROR) fail(WorkbookErrorKind::NoAccess, "cannot pack a workbook part");
            // When a flush fills the output exactly, more may be waiting inside the stream, so the
            // loop goes on until some room is left over. Finishing also has to be confirmed by
            // Z_STREAM_END.
            const bool done = z.avail_in == 0 && (flush == Z_NO_FLUSH || z.avail_out != 0) &&
                              (flush != Z_FINISH || rc == Z_STREAM_END);
            if (done) break;
        }
    }
    packed.resize(start + used);
    piece.packed = std::string_view(packed).substr(start);
    piece.size = total;
    piece.crc = static_cast<std::uint32_t>(crc);
    return piece;
}

// Unpacks one piece by itself, which works because deflatePiece resets the stream for each piece
// and so no piece refers back to an earlier one. When until is given, it sees all the text so far
// after each slice; once it returns true, that text is returned without the size and checksum
// being compared.
std::string inflatePiece(const PackedPiece& piece, const std::string& part,
                         const std::function<bool(std::string_view)>& until)
{
    std::string text;
    if (piece.packed.empty() && piece.size == 0) return text;
    auto damaged = [&] { fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + part + " is corrupt"); };
    z_stream& z = inflater();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.packed.data()));
    z.avail_in = static_cast<uInt>(piece.packed.size());
    // Unpacked a slice at a time when it may stop early; one byte more than
    // the piece claims is room enough to find one that runs on.
    const std::size_t step = until ? std::size_t{16} << 10 : piece.size + 1;
    for (;;) {
        const std::size_t have = text.size();
        // For a piece of 100 bytes without until, the first round has room for 101 and, with 100
        // unpacked, the next has room for 1. The inner min keeps the subtraction from wrapping, so
        // room is at least 1.
        const uInt room = static_cast<uInt>(std::min(step, piece.size + 1 - std::min(have, piece.size)));
        text.resize(have + room);
        z.next_out = reinterpret_cast<Bytef*>(text.data() + have);
        z.avail_out = room;
        const int rc = inflate(&z, Z_SYNC_FLUSH);
        text.resize(have + (room - z.avail_out));
        // Z_BUF_ERROR only says that no progress was possible with the bytes and room at hand; the
        // checks after the loop decide whether the piece is complete.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) damaged();
        if (text.size() > piece.size) damaged();
        if (until && until(text)) return text;
        if (rc == Z_STREAM_END || z.avail_in == 0 || (rc == Z_BUF_ERROR && z.avail_out != 0)) break;
    }
    // The end of the stream is not asked for, since only a last piece has one. A piece is whole
    // when its packed bytes are used up and both size and checksum agree.
    if (z.avail_in != 0 || text.size() != piece.size ||
        crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), text.size()) != piece.crc)
        damaged();
    return text;
}

// Lays two neighbouring pieces end to end without unpacking them. The first must not be a last
// piece, or its end of stream would hide the second. Neither may point into packed, which is
// overwritten here, and the result is a view into it.
PackedPiece joinPieces(const PackedPiece& a, const PackedPiece& b, std::string& packed)
{
    packed.reserve(a.packed.size() + b.packed.size());
    packed.assign(a.packed);
    packed.append(b.packed);
    PackedPiece joined;
    joined.packed = packed;
    joined.size = a.size + b.size;
    joined.crc = static_cast<std::uint32_t>(crc32_combine(a.crc, b.crc, static_cast<z_off_t>(b.size)));
    return joined;
}

// ---------------------------------------------------------------- writing

std::function<void(const std::string&)> beforeRename;

// Hands out a reference, so the same call serves to set, clear and run the hook, which is shared
// by the whole process.
std::function<void(const std::string&)>& beforeRenameHook() { return beforeRename; }

namespace {

// A temporary file beside path, created empty; throws ReadOnly or NoAccess.
std::string makeTempBeside(const std::string& path)
{
    // Saves run one at a time: a temporary file still here was left by a save
    // that never finished (the workbook itself is whole), so it goes.
    std::string stem = "." + baseName(path) + ".saving-";
    // A folder that cannot be listed is passed over here; mkstemp below reports the real trouble.
    if (DIR* d = ::opendir(dirName(path).c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // The 6 stands for the characters mkstemp puts in place of XXXXXX. Checking the length
            // as well as the stem leaves files with longer names alone.
            if (n.size() == stem.size() + 6 && n.compare(0, stem.size(), stem) == 0)
                ::unlink((dirName(path) + "/" + n).c_str());
        }
        ::closedir(d);
    }
    std::string tmpl = dirName(path) + "/" + stem + "XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a changeable copy that ends in
    // a null. The file is made in the workbook's own folder because a rename cannot cross file
    // systems.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        int e = errno;
        if (e == EACCES || e == EROFS || e == EPERM)
            fail(WorkbookErrorKind::ReadOnly, "the folder of " + path + " is read-only");
        fail(WorkbookErrorKind::NoAccess, "cannot write beside " + path + ": " + std::strerror(e));
    }
    ::close(fd);
    return name.data();
}

// Also fills old and existed, from which commitTemp takes the mode of the finished file. A path
// that does not exist yet passes.
void checkWritable(const std::string& path, struct stat& old, bool& existed)
{
    existed = ::stat(path.c_str(), &old) == 0;
    if (existed && ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fail(WorkbookErrorKind::ReadOnly, "the workbook " + path + " is read-only");
}

// The folder takes the temporary file a write makes beside the workbook.
void checkFolderWritable(const std::string& path)
{
    if (::access(dirName(path).c_str(), W_OK) == 0) return;
    const int e = errno;
    if (e == EACCES || e == EROFS || e == EPERM)
        fail(WorkbookErrorKind::ReadOnly, "the folder of " + path + " is read-only");
    fail(WorkbookErrorKind::NoAccess, "cannot write beside " + path + ": " + std::strerror(e));
}

// Makes the finished temporary file the workbook: flushed to disk, then
// renamed over the old one, so the old workbook stays whole until the rename.
void commitTemp(const std::string& tmp, const std::string& path, bool existed, const struct stat& old)
{
    // The file is opened again just to be flushed; fsync covers its data whichever descriptor
    // wrote them. Without it, a crash soon after the rename could leave the new name on a file
    // whose data never reached the disk.
    int fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        fail(WorkbookErrorKind::NoAccess, "cannot write " + path + ": " + std::strerror(e));
    }
    ::fchmod(fd, existed ? (old.st_mode & 07777) : 0644);
    ::close(fd);
    // At this point the temporary file is complete, flushed and closed, and the old workbook is
    // still in place.
    if (auto& hook = beforeRenameHook()) hook(tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        if (e == EACCES || e == EROFS || e == EPERM)
            fail(WorkbookErrorKind::ReadOnly, "the workbook " + path + " cannot be replaced");
        fail(WorkbookErrorKind::NoAccess, "cannot replace " + path + ": " + std::strerror(e));
    }
}

}  // namespace

// Makes the checks of a save without creating the temporary file. The answer holds for this
// moment, so a later save can still fail.
void checkCanBeWritten(const std::string& path)
{
    struct stat old {};
    bool existed = false;
    checkWritable(path, old, existed);
    checkFolderWritable(path);
}

// Refuses a read-only workbook first, since a rename needs write permission on the folder but not
// on the file it replaces. The data then go to the temporary file, and commitTemp puts it in
// place.
void writeFileAtomically(const std::string& path, std::string_view data)
{
    struct stat old {};
    bool existed = false;
    checkWritable(path, old, existed);
    std::string tmp = makeTempBeside(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    std::size_t done = 0;
    while (fd >= 0 && done < data.size()) {
        // write may take fewer bytes than offered, so the loop continues from what was done; a
        // call interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        done += static_cast<std::size_t>(n);
    }
    int e = errno;
    if (fd < 0 || done < data.size() || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        fail(WorkbookErrorKind::NoAccess, "cannot write " + path + ": " + std::strerror(e));
    }
    commitTemp(tmp, path, existed, old);
}

namespace {

// Every part written here carries the same time stamp, 1 January 1981, so
// that the same workbook is the same bytes.
constexpr std::uint16_t kPartTime = 0, kPartDate = (1 << 9) | (1 << 5) | 1;
// Flag bits of a zip entry: the first marks the name as UTF-8, the second says that checksum and
// sizes follow the data instead of standing in the local header.
constexpr std::uint16_t kUtf8Names = 0x0800, kDataDescriptor = 0x0008;

bool asciiOnly(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// Reserves a quarter of the expected text size plus 64 KB. This is a guess to save reallocations,
// not a limit.
ZipWriter::ZipWriter(std::size_t expected) { out_.reserve(expected / 4 + (64u << 10)); }

// Appends one entry, its local header followed by the packed bytes, and remembers it for the
// directory that finish writes. The packed views are copied here, so they need not outlive the
// call.
void ZipWriter::put(Entry e, const std::vector<std::string_view>& packed)
{
    // Sizes beyond the plain entry would need the 64-bit extension, which a
    // workbook part never needs.
    if (e.size >= 0xffffffffu || e.packedSize >= 0xffffffffu || out_.size() >= 0xffffffffu || entries_.size() >= 0xffff)
        fail(WorkbookErrorKind::NoAccess, "the workbook is too large: part " + e.name);
    // Taken before the header is written, because the directory must point at the header's first
    // byte.
    e.offset = out_.size();
    put32(out_, 0x04034b50);
    put16(out_, 20);
    put16(out_, e.flags);
    put16(out_, e.method);
    put16(out_, e.time);
    put16(out_, e.date);
    put32(out_, e.crc);
    put32(out_, static_cast<std::uint32_t>(e.packedSize));
    put32(out_, static_cast<std::uint32_t>(e.size));
    put16(out_, static_cast<std::uint32_t>(e.name.size()));
    // No extra field in the local header; finish writes it to the directory entry, where
    // indexDirectory looks for it.
    put16(out_, 0);
    out_ += e.name;
    for (auto p : packed) out_ += p;
    entries_.push_back(std::move(e));
}

// The local string owns the packed bytes the piece points to, so it has to live until addPacked
// has copied them.
void ZipWriter::add(const std::string& name, const std::vector<std::string_view>& text)
{
    std::string packed;
    addPacked(name, {deflatePiece(text, true, packed)});
}

// Writes pieces as one entry without unpacking them. They must come in the order of the text, and
// the last must have been packed with last set, or the entry's stream has no end. Pieces of 100
// and 50 bytes give an entry of 150 with the combined checksum.
void ZipWriter::addPacked(const std::string& name, const std::vector<PackedPiece>& pieces, const std::string& extra)
{
    Entry e;
    e.name = name;
    e.flags = asciiOnly(name) ? 0 : kUtf8Names;
    e.method = ZIP_CM_DEFLATE;
    e.time = kPartTime;
    e.date = kPartDate;
    e.extra = extra;
    uLong crc = crc32(0, nullptr, 0);
    std::vector<std::string_view> packed;
    for (const PackedPiece& p : pieces) {
        crc = crc32_combine(crc, p.crc, static_cast<z_off_t>(p.size));
        e.size += p.size;
        e.packedSize += p.packed.size();
        packed.push_back(p.packed);
    }
    e.crc = static_cast<std::uint32_t>(crc);
    put(std::move(e), packed);
}

// Carries a part over from another archive, where possible with its packed bytes unchanged, which
// saves unpacking and packing it again.
void ZipWriter::copy(ZipArchive& from, const std::string& name)
{
    const ZipArchive::Raw* r = from.raw(name);
    if (!r || (r->method == ZIP_CM_STORE && !(r->flags & 1))) {
        // Stored without compression, or only readable through the library:
        // packed anew.
        std::string text = from.read(name);
        add(name, {text});
        return;
    }
    Entry e;
    e.name = name;
    // put writes checksum and sizes into the local header and nothing after the data, so the flag
    // announcing a trailing descriptor must go.
    e.flags = r->flags & static_cast<std::uint16_t>(~kDataDescriptor);
    e.method = r->method;
    e.time = r->time;
    e.date = r->date;
    e.crc = r->crc;
    e.size = r->size;
    e.packedSize = r->packed.size();
    put(std::move(e), {r->packed});
}

// Writes the directory and the end record behind the parts and hands over the finished archive.
// Call it once, after the last part: the buffer is moved out.
std::string ZipWriter::finish()
{
    const std::size_t directory = out_.size();
    for (const Entry& e : entries_) {
        put32(out_, 0x02014b50);
        put16(out_, 20);
        put16(out_, 20);
        put16(out_, e.flags);
        put16(out_, e.method);
        put16(out_, e.time);
        put16(out_, e.date);
        put32(out_, e.crc);
        put32(out_, static_cast<std::uint32_t>(e.packedSize));
        put32(out_, static_cast<std::uint32_t>(e.size));
        put16(out_, static_cast<std::uint32_t>(e.name.size()));
        put16(out_, static_cast<std::uint32_t>(e.extra.size()));
        put16(out_, 0);  // comment
        put16(out_, 0);  // disk
        put16(out_, 0);  // internal attributes
        put32(out_, 0);  // external attributes
        put32(out_, static_cast<std::uint32_t>(e.offset));
        out_ += e.name;
        out_ += e.extra;
    }
    // Measured before the end record is added, as the size covers the directory entries alone.
    const std::size_t size = out_.size() - directory;
    if (out_.size() >= 0xffffffffu) fail(WorkbookErrorKind::NoAccess, "the workbook is too large");
    put32(out_, 0x06054b50);
    put16(out_, 0);
    put16(out_, 0);
    // The count is written twice, for this disk and for the whole archive, which are the same in
    // an archive of one file.
    put16(out_, static_cast<std::uint32_t>(entries_.size()));
    put16(out_, static_cast<std::uint32_t>(entries_.size()));
    put32(out_, static_cast<std::uint32_t>(size));
    put32(out_, static_cast<std::uint32_t>(directory));
    put16(out_, 0);
    return std::move(out_);
}

}  // namespace Platform::WorkbookImpl

namespace Platform {

// The source stays mapped while the copy is written. As the target is replaced by a rename and not
// overwritten in place, even copying a file onto itself reads the old contents to the end.
void CopyWorkbookFile(const std::string& from, const std::string& to)
{
    WorkbookImpl::guarded(WorkbookErrorKind::NoAccess, "cannot copy the workbook to ", to, [&] {
        WorkbookImpl::FileMap source(from);
        WorkbookImpl::writeFileAtomically(to, std::string_view(source.data, source.size));
    });
}

void CheckWorkbookWritable(const std::string& path) { WorkbookImpl::checkCanBeWritten(path); }

// An empty function turns the hook off, since commitTemp tests it before the call.
void Workbook::SetBeforeRenameHook(std::function<void(const std::string&)> hook)
{
    WorkbookImpl::beforeRenameHook() = std::move(hook);
}

}  // namespace Platform

// Clears the hook on a reset, so that one set earlier does not run in later saves.
KV_REGISTER_WIRING_RESET([] { Platform::WorkbookImpl::beforeRename = nullptr; });
