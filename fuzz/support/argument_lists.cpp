/*
 * Turns each log id of the reference into an ordered list of argument types, and a fuzz input into
 * matching 8-byte words with a format string holding one conversion per word. The lists are built
 * once, on first use. An Arguments object then reads the values of one call in list order, and the
 * call functions at the end pass its whole word array through a variadic call. Texts and records
 * sit in blocks the Arguments object owns while the words hold only their addresses, so the object
 * must outlive the call.
 */
#include "support/argument_lists.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "syslog/format/log_id_reference.hpp"

namespace zr::fuzz {
namespace {

ArgType type_of(const std::string &c_type)
{
    static const struct {
        std::string_view c_type;
        ArgType type;
    } kTypes[] = {
        {"const char *", ArgType::Text},  {"int", ArgType::Int},       {"uint32_t", ArgType::U32},
        {"uint64_t", ArgType::U64},       {"int64_t", ArgType::I64},   {"8-byte value", ArgType::Wide},
        {"const zr_threat_log_hdr_t *", ArgType::ThreatRecord},
    };
    for (const auto &t : kTypes)
        if (t.c_type == c_type) return t.type;
    std::fprintf(stderr, "fuzz: argument of unknown C type \"%s\" in the log id reference\n", c_type.c_str());
    std::abort();
}

std::vector<ArgumentList> read_reference()
{
    std::vector<ArgumentList> out;
    for (const ReferenceFamily &family : log_id_reference())
        for (const ReferenceLogId &id : family.log_ids) {
            // The three empty vectors are types, fields and notes; they grow together below, so
            // index i describes the same argument in each.
            ArgumentList list{id.log_id, std::string(family.name), !family.format_callback.empty(), {}, {}, {}};
            for (const ReferenceArgument &a : id.arguments) {
                list.types.push_back(type_of(a.c_type));
                list.fields.push_back(a.field);
                list.notes.push_back(a.note);
            }
            // Room for the Wide selector's text and the one extra text argument.
            if (list.types.size() + 1 > Arguments::kMaxWords) {
                std::fprintf(stderr, "fuzz: log id 0x%x takes %zu arguments, more than the harness passes\n",
                             id.log_id, list.types.size());
                std::abort();
            }
            out.push_back(std::move(list));
        }
    return out;
}

// One input byte buys this much text: it is filled with 'x' and reads nothing further from the
// input.
constexpr size_t kHugeTextLength = 40000;
constexpr size_t kLongTextMax = 4096;

}  // namespace

const std::vector<ArgumentList> &argument_lists()
{
    static const std::vector<ArgumentList> lists = read_reference();
    return lists;
}

// Stores without a bounds check. It relies on read_reference rejecting lists of more than 47
// types: each type adds exactly one word, and the optional trailing text brings the total to at
// most 48.
void Arguments::add_word(uint64_t w, const char *conversion)
{
    words_[count_++] = w;
    if (!format_.empty()) format_ += ' ';
    format_ += conversion;
}

void Arguments::add_text(Input &in)
{
    const uint8_t length = in.take<uint8_t>();
    if (length == kNullText) {
        add_word(0, "%s");
        return;
    }
    std::span<const uint8_t> bytes;
    size_t size;
    if (length == kHugeText) {
        size = kHugeTextLength;
    } else if (length >= kLongText) {
        // A stated length of 5000 is cut to 4096, and with only 10 bytes left in the input the
        // text becomes 10 bytes long.
        size = std::min<size_t>(in.take<uint16_t>(), kLongTextMax);
        bytes = in.bytes(size);
        size = bytes.size();
    } else {
        bytes = in.bytes(length);
        size = bytes.size();
    }
    // The block ends right at the terminator, so a read beyond it leaves the allocation. NULs
    // among the input bytes are kept, so the callee may see a shorter string.
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (length == kHugeText)
        std::memset(text.get(), 'x', size);
    else if (size > 0)
        std::memcpy(text.get(), bytes.data(), size);
    text[size] = '\0';
    add_word(reinterpret_cast<uintptr_t>(text.get()), "%s");
    // Moving the pointer leaves the block where it is, so the address already stored as a word
    // stays valid even when owned_ grows.
    owned_.push_back(std::move(text));
}

Arguments::Arguments(const ArgumentList &list, Input &in)
{
    for (ArgType type : list.types) {
        switch (type) {
        case ArgType::Text:
            add_text(in);
            break;
        case ArgType::Int:
            // Sign extension keeps the value in the low 32 bits that va_arg reads as int: -1
            // becomes a word of all one bits.
            add_word(static_cast<uint64_t>(static_cast<int64_t>(in.take<int32_t>())), "%d");
            break;
        case ArgType::U32:
            add_word(in.take<uint32_t>(), "%u");
            break;
        case ArgType::U64:
            add_word(in.take<uint64_t>(), "%llu");
            break;
        case ArgType::I64:
            add_word(in.take<uint64_t>(), "%lld");
            break;
        case ArgType::Wide:
            if (in.take<uint8_t>() & 1)
                add_word(in.take<uint64_t>(), "%llx");
            else
                add_text(in);
            break;
        case ArgType::ThreatRecord: {
            if (in.take<uint8_t>() == 0) {
                add_word(0, "%p");
                break;
            }
            std::unique_ptr<char[]> record(new char[ZR_THREAT_RECORD_SIZE]());
            const std::span<const uint8_t> bytes = in.bytes(ZR_THREAT_RECORD_SIZE);
            if (!bytes.empty()) std::memcpy(record.get(), bytes.data(), bytes.size());
            add_word(reinterpret_cast<uintptr_t>(record.get()), "%p");
            owned_.push_back(std::move(record));
            break;
        }
        }
    }
    if (in.take<uint8_t>() != 0) add_text(in);
}

// The number of variadic arguments is fixed at compile time, so all 48 words are passed each time.
// Words past the last argument are zero and have no conversion in the format.
#define ZR_FUZZ_WORDS(w)                                                                                     \
    w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14], w[15],    \
        w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23], w[24], w[25], w[26], w[27], w[28], w[29],    \
        w[30], w[31], w[32], w[33], w[34], w[35], w[36], w[37], w[38], w[39], w[40], w[41], w[42], w[43],    \
        w[44], w[45], w[46], w[47]
static_assert(Arguments::kMaxWords == 48, "ZR_FUZZ_WORDS passes 48 words");

namespace {

// Exists to obtain a va_list, which only a function with an ellipsis can start. fn may walk ap
// once; it is ended here afterwards.
int call_with_list(ListCall fn, void *ctx, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int rc = fn(ctx, fmt, ap);
    va_end(ap);
    return rc;
}

}  // namespace

int call_with_arguments(const Arguments &args, ListCall fn, void *ctx)
{
    const uint64_t *w = args.words().data();
    return call_with_list(fn, ctx, args.format(), ZR_FUZZ_WORDS(w));
}

int vsyslog_threat_with(char *buffer, uint16_t vsys_id, uint32_t log_id, const Arguments &args)
{
    const uint64_t *w = args.words().data();
    return zr_vsyslog_threat(buffer, vsys_id, log_id, args.format(), ZR_FUZZ_WORDS(w));
}

}  // namespace zr::fuzz
