// The archive of a workbook file: reading its parts with the sizes they
// declare checked, building a new archive in memory, and writing files
// atomically.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/WorkbookImpl.h"

namespace Platform::WorkbookImpl {

FileMap::FileMap(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(WorkbookErrorKind::NoAccess, "cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(WorkbookErrorKind::NoAccess, path + " is not a file");
    }
    size = static_cast<std::size_t>(st.st_size);
    if (size > 0) {
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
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
    if (data) ::munmap(const_cast<char*>(data), size);
}

// ---------------------------------------------------------------- reading

ZipArchive::~ZipArchive()
{
    if (zip_) zip_discard(zip_);
}

void ZipArchive::open(const std::string& path)
{
    file_ = FileMap(path);
    if (file_.size == 0) fail(WorkbookErrorKind::Damaged, "damaged workbook " + path + ": the file is empty");
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(file_.data, file_.size, 0, &err);
    if (!src) fail(WorkbookErrorKind::NoAccess, "out of memory reading " + path);
    zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!zip_) {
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
    indexStoredParts();
}

// The size a part unpacks to, as its entry in the archive declares it; a size
// the entry's packed bytes cannot hold, or one above what any workbook part is
// allowed, makes the workbook damaged.
std::size_t ZipArchive::declaredSize(const std::string& name, const zip_stat_t& st) const
{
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
        if (method && st.comp_method == ZIP_CM_DEFLATE && size > st.comp_size * kMaxDeflateRatio + 1024)
            lie("more than " + std::to_string(st.comp_size) + " packed bytes can hold");
    }
    return static_cast<std::size_t>(size);
}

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
    if (zip_fclose(f) != 0) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is corrupt");
    return data;
}

std::optional<std::string_view> ZipArchive::storedView(const std::string& name) const
{
    auto it = stored_.find(name);
    if (it == stored_.end()) return std::nullopt;
    return it->second;
}

// Finds the parts stored without compression from the archive's directory.
void ZipArchive::indexStoredParts()
{
    const auto* d = reinterpret_cast<const unsigned char*>(file_.data);
    std::size_t n = file_.size;
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(d[at] | (d[at + 1] << 8)); };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::size_t>(d[at]) | (static_cast<std::size_t>(d[at + 1]) << 8) |
               (static_cast<std::size_t>(d[at + 2]) << 16) | (static_cast<std::size_t>(d[at + 3]) << 24);
    };
    if (n < 22) return;
    std::size_t eocd = std::string::npos;
    for (std::size_t i = n - 22 + 1; i-- > 0 && n - i <= 22 + 65535;)
        if (u32(i) == 0x06054b50) { eocd = i; break; }
    if (eocd == std::string::npos) return;
    std::size_t count = u16(eocd + 10), cd = u32(eocd + 16);
    for (std::size_t k = 0; k < count; ++k) {
        if (cd + 46 > n || u32(cd) != 0x02014b50) return;
        std::size_t method = u16(cd + 10), csize = u32(cd + 20), usize = u32(cd + 24);
        std::size_t nlen = u16(cd + 28), elen = u16(cd + 30), clen = u16(cd + 32), local = u32(cd + 42);
        if (cd + 46 + nlen > n) return;
        std::string name(file_.data + cd + 46, nlen);
        if (method == 0 && csize == usize && csize != 0xffffffff && local + 30 <= n && u32(local) == 0x04034b50) {
            std::size_t start = local + 30 + u16(local + 26) + u16(local + 28);
            if (start + csize <= n) stored_[name] = std::string_view(file_.data + start, csize);
        }
        cd += 46 + nlen + elen + clen;
    }
}

// ---------------------------------------------------------------- writing

std::function<void(const std::string&)>& beforeRenameHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

namespace {

// A temporary file beside path, created empty; throws ReadOnly or NoAccess.
std::string makeTempBeside(const std::string& path)
{
    // Saves run one at a time: a temporary file still here was left by a save
    // that never finished (the workbook itself is whole), so it goes.
    std::string stem = "." + baseName(path) + ".saving-";
    if (DIR* d = ::opendir(dirName(path).c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n.size() == stem.size() + 6 && n.compare(0, stem.size(), stem) == 0)
                ::unlink((dirName(path) + "/" + n).c_str());
        }
        ::closedir(d);
    }
    std::string tmpl = dirName(path) + "/" + stem + "XXXXXX";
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

void checkWritable(const std::string& path, struct stat& old, bool& existed)
{
    existed = ::stat(path.c_str(), &old) == 0;
    if (existed && ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fail(WorkbookErrorKind::ReadOnly, "the workbook " + path + " is read-only");
}

// Makes the finished temporary file the workbook: flushed to disk, then
// renamed over the old one, so the old workbook stays whole until the rename.
void commitTemp(const std::string& tmp, const std::string& path, bool existed, const struct stat& old)
{
    int fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        fail(WorkbookErrorKind::NoAccess, "cannot write " + path + ": " + std::strerror(e));
    }
    ::fchmod(fd, existed ? (old.st_mode & 07777) : 0644);
    ::close(fd);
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

void writeFileAtomically(const std::string& path, std::string_view data)
{
    struct stat old {};
    bool existed = false;
    checkWritable(path, old, existed);
    std::string tmp = makeTempBeside(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    std::size_t done = 0;
    while (fd >= 0 && done < data.size()) {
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

// The output of an archive being built: one growing buffer that libzip writes
// into (and seeks back in to complete headers); written out in one go.
struct ZipWriter::Output {
    std::string data;
    std::size_t pos = 0;
    zip_error_t error;

    static zip_int64_t callback(void* user, void* buf, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* self = static_cast<Output*>(user);
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(buf);
            zip_stat_init(st);
            st->size = self->data.size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_BEGIN_WRITE:
            self->data.clear();
            self->pos = 0;
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* bytes = static_cast<const char*>(buf);
            if (self->pos == self->data.size()) {
                if (self->data.size() + len > self->data.capacity())
                    self->data.reserve(std::max(self->data.capacity() * 2, self->data.size() + len));
                self->data.append(bytes, len);
            } else {
                if (self->pos + len > self->data.size()) self->data.resize(self->pos + len);
                std::memcpy(self->data.data() + self->pos, bytes, len);
            }
            self->pos += len;
            return static_cast<zip_int64_t>(len);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            zip_int64_t at = zip_source_seek_compute_offset(self->pos, self->data.size(), buf, len, &self->error);
            if (at < 0) return -1;
            self->pos = static_cast<std::size_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(self->pos);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, buf, len);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_REMOVE:
            return 0;
        case ZIP_SOURCE_READ:
            return 0;
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
            return 0;
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

ZipWriter::ZipWriter(std::size_t expected) : output_(std::make_unique<Output>())
{
    zip_error_init(&output_->error);
    output_->data.reserve(expected + (64u << 10));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_function_create(&Output::callback, output_.get(), &err);
    if (!out) fail(WorkbookErrorKind::NoAccess, "out of memory");
    za_ = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!za_) {
        zip_source_free(out);
        fail(WorkbookErrorKind::NoAccess, std::string("cannot build the workbook: ") + zip_error_strerror(&err));
    }
}

ZipWriter::~ZipWriter()
{
    if (za_) zip_discard(za_);
}

void ZipWriter::add(const std::string& name, const std::vector<std::string_view>& pieces)
{
    std::vector<zip_buffer_fragment_t> f;
    std::size_t total = 0;
    for (auto p : pieces)
        if (!p.empty()) {
            f.push_back(zip_buffer_fragment_t{reinterpret_cast<zip_uint8_t*>(const_cast<char*>(p.data())), p.size()});
            total += p.size();
        }
    frags_.push_back(std::move(f));
    auto& mine = frags_.back();
    zip_source_t* src = zip_source_buffer_fragment(za_, mine.empty() ? nullptr : mine.data(), mine.size(), 0);
    zip_int64_t idx = src ? zip_file_add(za_, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
        if (src) zip_source_free(src);
        fail(WorkbookErrorKind::NoAccess, "cannot write workbook part " + name);
    }
    // Long sheets are stored rather than compressed, so that one sample is
    // appended in a few milliseconds however long the log grows.
    if (total > (256u << 10)) zip_set_file_compression(za_, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
    else zip_set_file_compression(za_, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
    zip_file_set_mtime(za_, static_cast<zip_uint64_t>(idx), 347155200, 0);
}

void ZipWriter::copy(const ZipArchive& from, const std::string& name)
{
    zip_source_t* src = zip_source_zip(za_, from.handle(), from.index(name), ZIP_FL_COMPRESSED, 0, -1);
    if (!src || zip_file_add(za_, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
        if (src) zip_source_free(src);
        fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be copied");
    }
}

std::string ZipWriter::finish()
{
    if (zip_close(za_) != 0) {
        std::string msg = zip_strerror(za_);
        zip_discard(za_);
        za_ = nullptr;
        fail(WorkbookErrorKind::NoAccess, "cannot build the workbook: " + msg);
    }
    za_ = nullptr;
    return std::move(output_->data);
}

}  // namespace Platform::WorkbookImpl

namespace Platform {

void CopyWorkbookFile(const std::string& from, const std::string& to)
{
    WorkbookImpl::guarded(WorkbookErrorKind::NoAccess, "cannot copy the workbook to ", to, [&] {
        WorkbookImpl::FileMap source(from);
        WorkbookImpl::writeFileAtomically(to, std::string_view(source.data, source.size));
    });
}

void Workbook::SetBeforeRenameHook(std::function<void(const std::string&)> hook)
{
    WorkbookImpl::beforeRenameHook() = std::move(hook);
}

}  // namespace Platform
