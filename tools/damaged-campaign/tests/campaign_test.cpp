// The campaign's judgement of a run: whose code a sanitizer report blames,
// the signature it groups by, the stable part of a lookup's message, and
// the lines that fail the campaign.  The reports are shaped as GCC 12's
// AddressSanitizer and UBSan print them for the reader (libmdb has symbols
// for its exported functions only, our reader has no line numbers).

#include "Classify.hpp"
#include "Mutator.hpp"
#include "SanitizerReport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quadloc::campaign;

// Frames 0 to 3 lie in libmdb and 4 to 5 in our reader, so the fault is libmdb's although our code
// made the call. A SEGV report has no "READ of size" line; the access kind comes from the sentence
// "caused by a READ memory access". The signature expected below joins the innermost libmdb
// function to the outermost one before our frames, mdb_read_catalog.
constexpr const char* kLibmdbSegv = R"(=================================================================
==2493==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000 (pc 0x7fc029d70673 bp 0x000000000000 sp 0x7ffdf10bee90 T0)
==2493==The signal is caused by a READ memory access.
==2493==Hint: address points to the zero page.
    #0 0x7fc029d70673 in mdb_map_find_next (/lib/x86_64-linux-gnu/libmdb.so.3+0x10673)
    #1 0x7fc029d6810f in mdb_read_next_dpg (/lib/x86_64-linux-gnu/libmdb.so.3+0x810f)
    #2 0x7fc029d69741 in mdb_fetch_row (/lib/x86_64-linux-gnu/libmdb.so.3+0x9741)
    #3 0x7fc029d65efc in mdb_read_catalog (/lib/x86_64-linux-gnu/libmdb.so.3+0x5efc)
    #4 0x561469ba32f1 in (anonymous namespace)::Reader::run(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&) (/work/main/build-campaign/bin/quadloc-mdb-reader+0x2f1)
    #5 0x561469ba1234 in main (/work/main/build-campaign/bin/quadloc-mdb-reader+0x1234)
    #6 0x7fc028845249 in __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58

AddressSanitizer can not provide additional info.
SUMMARY: AddressSanitizer: SEGV (/lib/x86_64-linux-gnu/libmdb.so.3+0x10673) in mdb_map_find_next
==2493==ABORTING
)";

// libmdb copies past a page through memcpy: the interceptor is the
// runtime's, the fault libmdb's; the allocation stack after it says nothing.
constexpr const char* kLibmdbOverflowViaMemcpy =
    R"(==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x619000000a80 at pc 0x7f1 bp 0x7ff sp 0x7fe
READ of size 300 at 0x619000000a80 thread T0
    #0 0x7f3 in __interceptor_memcpy ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:827
    #1 0x7f4 in mdb_xfer_bound_data (/lib/x86_64-linux-gnu/libmdb.so.3+0x9d2e)
    #2 0x7f5 (/lib/x86_64-linux-gnu/libmdb.so.3+0xa11c)
    #3 0x7f6 in mdb_fetch_row (/lib/x86_64-linux-gnu/libmdb.so.3+0x9741)
    #4 0x7f7 in (anonymous namespace)::Reader::sendTable(quadloc::mdb::File&, quadloc::mdb::Table&, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&) (/b/bin/quadloc-mdb-reader+0x5a1)

0x619000000a80 is located 0 bytes to the right of 1024-byte region
allocated by thread T0 here:
    #0 0x7f8 in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f9 in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5e6d8)
    #2 0x7fa in main (/b/bin/quadloc-mdb-reader+0x1234)
)";

// Frame 0 is a standard library template from a header, compiled into our own binary, so it must
// be passed over like a runtime frame. Frame 1 is the first that names our reader's code, and it
// gives both the owner and the signature.
constexpr const char* kOursSegv =
    R"(==9==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000010 (pc 0x55 bp 0x1 sp 0x2 T0)
==9==The signal is caused by a WRITE memory access.
    #0 0x55 in std::vector<char, std::allocator<char> >::data() /usr/include/c++/12/bits/stl_vector.h:1250
    #1 0x56 in (anonymous namespace)::Reader::sendTable(quadloc::mdb::File&, quadloc::mdb::Table&, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&) (/b/bin/quadloc-mdb-reader+0x5a1)
    #2 0x57 in main (/b/bin/quadloc-mdb-reader+0x1234)
)";

// UBSan prints no "ERROR: AddressSanitizer" header, so the text "runtime error:" has to be enough
// to mark this as an error. The source position before it is left out of the expected signature.
constexpr const char* kOursUndefined =
    R"(/work/main/quads/reader/main.cpp:290:41: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type 'int'
    #0 0x55 in (anonymous namespace)::Reader::sendTable(quadloc::mdb::File&, quadloc::mdb::Table&, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&) (/b/bin/quadloc-mdb-reader+0x5a1)
    #1 0x57 in main (/b/bin/quadloc-mdb-reader+0x1234)
)";

// A loop stopped with SIGABRT: caught inside the C library's write, three
// libmdb frames further out.
constexpr const char* kStuckInLibmdb =
    R"(==2514==ERROR: AddressSanitizer: ABRT on unknown address 0x0000000009d1 (pc 0x7ffad7316350 bp 0x7ffc1bd71400 sp 0x7ffc1bd71228 T0)
    #0 0x7ffad7316350 in __GI___libc_write ../sysdeps/unix/sysv/linux/write.c:26
    #1 0x7ffad729efc4 in _IO_new_file_write libio/fileops.c:1180
    #5 0x7ffad727c95a in buffered_vfprintf stdio-common/vfprintf-internal.c:1766
    #6 0x7ffad8073374 in __interceptor_vfprintf ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:1661
    #8 0x7ffad8701cc4 in mdb_col_to_string (/lib/x86_64-linux-gnu/libmdb.so.3+0x8cc4)
    #9 0x7ffad8709bde in mdb_kkd_to_props (/lib/x86_64-linux-gnu/libmdb.so.3+0x10bde)
    #10 0x7ffad86fefed in mdb_read_catalog (/lib/x86_64-linux-gnu/libmdb.so.3+0x5fed)
    #11 0x55ec624752f1 in main (/b/bin/quadloc-mdb-reader+0x1234)
)";

// Two leak stacks with different owners: the direct one was allocated by libmdb through glib, the
// indirect one by our validUtf8 through operator new and a standard allocator. The first stack
// also ends in our main, which must not make it ours, since mdb_read_table is further in.
constexpr const char* kLeaks = R"(==2524==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 24 byte(s) in 1 object(s) allocated from:
    #0 0x7ff37d4b94c8 in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f1 in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5e6d8)
    #2 0x7f2 in mdb_read_table (/lib/x86_64-linux-gnu/libmdb.so.3+0x7a10)
    #3 0x55919cbc02ca in main (/b/bin/quadloc-mdb-reader+0x1234)

Indirect leak of 40 byte(s) in 1 object(s) allocated from:
    #0 0x7ff37d4b94c8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x55919cbc0dd3 in std::__new_allocator<int>::allocate(unsigned long, void const*) /usr/include/c++/12/bits/new_allocator.h:137
    #2 0x55919cbc02f9 in (anonymous namespace)::validUtf8(char const*, unsigned long) (/b/bin/quadloc-mdb-reader+0x4f9)

SUMMARY: AddressSanitizer: 64 byte(s) leaked in 2 allocation(s).
)";

// Each report goes through parseReport and is compared by owner and by whole signature. The owner
// decides whether the campaign fails and the signature decides which runs are counted together, so
// a change to either alters the results even if the other still holds.
TEST(SanitizerReport, theInnermostFrameOfLibmdbOrOursOwnsTheFault) {
  struct Case {
    const char* label;
    const char* text;
    Owner owner;
    // For libmdb the signature reads "in" the innermost function "from" the outermost one. For our
    // reader it names one function without its argument list, followed by the binary and offset,
    // because there are no line numbers to tell two places in one function apart.
    const char* signature;
  };
  // Numbers in an undefined behaviour message become "#": "2147483647 + 1" turns into "# + #", so
  // overflows at one place with different operands share a signature. In the memcpy case the
  // unnamed libmdb frame between mdb_xfer_bound_data and mdb_fetch_row is skipped.
  const Case cases[] = {
      {"null read in libmdb", kLibmdbSegv, Owner::Libmdb, "SEGV READ in mdb_map_find_next from mdb_read_catalog"},
      {"overflow in memcpy called by libmdb", kLibmdbOverflowViaMemcpy, Owner::Libmdb,
       "heap-buffer-overflow READ in mdb_xfer_bound_data from mdb_fetch_row"},
      {"write through a bad pointer in our reader", kOursSegv, Owner::Ours,
       "SEGV WRITE in (anonymous namespace)::Reader::sendTable (/b/bin/quadloc-mdb-reader+0x5a1)"},
      {"undefined behaviour in our reader", kOursUndefined, Owner::Ours,
       "undefined-behavior: signed integer overflow: # + # cannot be represented in type 'int' in "
       "(anonymous namespace)::Reader::sendTable (/b/bin/quadloc-mdb-reader+0x5a1)"},
  };
  for (const Case& c : cases) {
    const Report r = parseReport(c.text);
    EXPECT_TRUE(r.error) << c.label;
    // A memory error must not count as a leak as well, even when the report carries an allocation
    // stack through malloc, as the memcpy case does.
    EXPECT_FALSE(r.leak) << c.label;
    EXPECT_EQ(r.owner, c.owner) << c.label;
    EXPECT_EQ(r.signature, c.signature) << c.label;
  }
  // A run that wrote no report gives an empty text, which must leave both flags clear; otherwise a
  // clean exit would be counted as a fault.
  const Report none = parseReport("");
  EXPECT_FALSE(none.error);
  EXPECT_FALSE(none.leak);
}

// One report can hold several leak stacks but yields one owner and one signature. A leak of ours
// must win over libmdb's whatever the order, and here ours comes second, so a parser that stopped
// at the first stack would miss it.
TEST(SanitizerReport, aLeakOfOursOutranksLeaksOfLibmdb) {
  const Report r = parseReport(kLeaks);
  // The text does contain "ERROR: LeakSanitizer", yet a leak is kept apart from an error, so the
  // mere word "ERROR" must not set this flag.
  EXPECT_FALSE(r.error);
  // An assertion that ends the test, as the owner and signature of a leak mean nothing when none
  // was found.
  ASSERT_TRUE(r.leak);
  EXPECT_EQ(r.leakOwner, Owner::Ours);
  EXPECT_EQ(r.leakSignature, "leak in (anonymous namespace)::validUtf8 (/b/bin/quadloc-mdb-reader+0x4f9)");

  // Only the first stack: libmdb's alone.
  const std::string text(kLeaks);
  // Cuts the text just before the second stack, keeping the header and the direct leak. Were the
  // marker ever missing from the sample, find would return npos, the whole text would be parsed,
  // and the owner check below would fail.
  const Report libmdbOnly = parseReport(text.substr(0, text.find("Indirect leak")));
  EXPECT_EQ(libmdbOnly.leakOwner, Owner::Libmdb);
  // The "via glib" part records the g_malloc frame between the malloc interceptor and
  // mdb_read_table; glib itself is not named as the owner.
  EXPECT_EQ(libmdbOnly.leakSignature, "leak in mdb_read_table via glib");
}

// Messages that differ only in path or numbers must give the same line, or each mutant would form
// a group of its own. The fixed opening with the path and the closing full stop go, and the reason
// between them stays.
TEST(Classify, outcomesGroupByTheirStablePart) {
  // The path has digits of its own, in the folder and in the file name. It is passed to
  // stableFailure so that it can be removed whole together with the opening words.
  const std::string path = "/tmp/run/w3/1234.mdb";
  struct Case {
    std::string message;
    std::string line;
  };
  // Numbers standing alone are masked, so "offset 909312" becomes "offset #", but the 1 in
  // "Table1" is part of a name and stays. Hexadecimal keeps its prefix: "0x1F3a" becomes "0x#",
  // with letters of either case taken as digits. The last message lacks the usual opening and is
  // only masked.
  const Case cases[] = {
      {"The quadrangle database " + path +
           " could not be read: it is not a Jet (Access) database file, or it is damaged "
           "(the definition of table \"Table1\" lies beyond the end of the file (libmdb: offset 909312 is beyond "
           "EOF)).",
       "it is not a Jet (Access) database file, or it is damaged (the definition of table \"Table1\" lies beyond the "
       "end of the file (libmdb: offset # is beyond EOF))"},
      {"The quadrangle database " + path + " could not be read: the database reader failed (it exited with status 1).",
       "the database reader failed (it exited with status #)"},
      {"The quadrangle database " + path + " could not be read: it has no table \"Quads\".",
       "it has no table \"Quads\""},
      {"page 0x1F3a of 12, buf[0x1c..0x2d]=0x7", "page 0x# of #, buf[0x#..0x#]=0x#"},
  };
  for (const Case& c : cases) EXPECT_EQ(stableFailure(c.message, path), c.line) << c.message;
}

TEST(Classify, aHangIsNamedByWhereItWasStuck) {
  // The frame numbers in this sample have gaps, and the first libmdb frame is number 8, behind the
  // C library and an interceptor. The parser has to search by module and cannot count on a
  // position.
  const Report stuck = parseReport(kStuckInLibmdb);
  // A hang is named by the two outermost libmdb functions, not by the innermost: mdb_col_to_string
  // is on the stack but not in the line. The place where a loop happens to be interrupted varies,
  // while its outer callers do not.
  EXPECT_EQ(hangLine(&stuck, true),
            "reader hang killed at the limit, in libmdb: mdb_kkd_to_props from mdb_read_catalog");
  // The flag tells whether the input was read a second time. With no report, true means that the
  // second read finished by itself, and false leaves the cause open, so the line claims nothing
  // more.
  EXPECT_EQ(hangLine(nullptr, true), "reader hang killed at the limit: finished when read again (slow, not stuck)");
  EXPECT_EQ(hangLine(nullptr, false), "reader hang killed at the limit");
  const Report ours = parseReport(kOursSegv);
  // isOurFault sees only the text of the line, so hangLine must word the owner in a way it
  // recognises. Changing the wording in one place without the other would let a hang of ours pass.
  EXPECT_TRUE(isOurFault(hangLine(&ours, true))) << hangLine(&ours, true);
  EXPECT_FALSE(isOurFault(hangLine(&stuck, true)));
}

// The check rests on the wording of the outcome lines. Any of the three "windows' side" forms
// fails the campaign, while an ordinary failure message, a libmdb crash and a crash of unknown
// owner do not.
TEST(Classify, onlyFaultsOfOurCodeOrTheWindowsSideFailTheCampaign) {
  EXPECT_TRUE(isOurFault(crashLine(parseReport(kOursSegv))));
  EXPECT_TRUE(isOurFault(crashLine(parseReport(kOursUndefined))));
  EXPECT_FALSE(isOurFault(crashLine(parseReport(kLibmdbSegv))));
  EXPECT_TRUE(isOurFault("windows' side crash: signal 11"));
  EXPECT_TRUE(isOurFault("windows' side hang"));
  EXPECT_TRUE(isOurFault("windows' side fault at exit: exit status 1"));
  EXPECT_FALSE(isOurFault("failure: it has no table \"Quads\""));
  EXPECT_FALSE(isOurFault("reader crash, owner unknown: SEGV in no stack"));
}

TEST(Mutator, aFirstCampaignMutantDependsOnlyOnTheSeedAndItsNumber) {
  // The kept recipes (seed, number, source file) rely on this.
  std::vector<unsigned char> original(6 * 4096);
  // A fixed seed gives the same filling on every run, so a failure here can be repeated.
  Rng fill(7);
  for (unsigned char& b : original) b = static_cast<unsigned char>(fill.next());
  original[0x14] = 1;
  // Set after the random filling so that it is not overwritten. Pages 1 to 5 get the first bytes
  // 1, 2, 3, 4 and 0; page 0 keeps its random one.
  for (std::size_t p = 1; p < 6; ++p) original[p * 4096] = static_cast<unsigned char>(p % 5);
  bool someDiffer = false;
  for (std::uint64_t index : {0u, 1u, 17u, 24999u}) {
    // Two generators from the same pair, one for each call, so both calls start from the same
    // state and must draw the same values.
    Rng a = rngFor(42, index);
    Rng b = rngFor(42, index);
    const Mutant x = mutate(original, a);
    const Mutant y = mutate(original, b);
    EXPECT_EQ(x.bytes, y.bytes) << index;
    EXPECT_EQ(x.what, y.what) << index;
    EXPECT_LE(x.bytes.size(), original.size()) << index;
    // Only one of the four numbers has to differ under another seed, since two seeds may by chance
    // give the same bytes for one of them.
    Rng other = rngFor(43, index);
    if (mutate(original, other).bytes != x.bytes) someDiffer = true;
  }
  EXPECT_TRUE(someDiffer) << "another seed should give other mutants";
}

}  // namespace
