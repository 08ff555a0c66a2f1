#include "cipher_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <elf.h>

#include <cstring>

#include <set>

namespace qv::sealbox::test {
namespace {

// The names the library's dynamic symbol table defines with default visibility.
std::set<std::string> ExportedNames(const QByteArray& image) {
    std::set<std::string> names;
    if (image.size() < qsizetype(sizeof(Elf64_Ehdr))) return names;
    const char* base = image.constData();
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64) return names;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) continue;
        const Elf64_Shdr& strtab = sections[sections[i].sh_link];
        const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sections[i].sh_offset);
        const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (std::size_t s = 0; s < count; ++s) {
            const Elf64_Sym& sym = syms[s];
            const int bind = ELF64_ST_BIND(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            if (ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT) continue;
            names.insert(base + strtab.sh_offset + sym.st_name);
        }
    }
    return names;
}

TEST(SealboxExports, ExactlyTheFourFunctionsAreExported) {
    const QByteArray image = ReadAll(TSealboxLibrary::BuiltPath());
    ASSERT_FALSE(image.isEmpty());
    const std::set<std::string> expected{"DecryptFile_Wemb", "DecryptStr", "EncryptFile_Wemb", "EncryptStr"};
    EXPECT_EQ(ExportedNames(image), expected);
}

TEST(SealboxExports, BindByNameThroughDlopen) {
    TSealboxLibrary lib;
    EXPECT_TRUE(lib.loaded()) << lib.error().toStdString();
}

}  // namespace
}  // namespace qv::sealbox::test

namespace qv::sealbox::test {
namespace {

QByteArray RunCCaller(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(QV_CIPHER_C_CALLER), QStringList{TSealboxLibrary::BuiltPath()} + args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return "<failed>";
    return process.readAllStandardOutput();
}

TEST(SealboxExports, APlainCCallerWithoutQtUsesTheLibrary) {
    const QByteArray cipher = RunCCaller({QStringLiteral("encrypt-str"), QStringLiteral("C caller")});
    EXPECT_EQ(RefDecipher(cipher.toStdString(), kDefaultKey), "C caller");
    EXPECT_EQ(RunCCaller({QStringLiteral("decrypt-str"), QString::fromLatin1(cipher)}), "C caller");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("norm.dat"));
    const QString target = dir.filePath(QStringLiteral("norm.sealed"));
    ASSERT_TRUE(WriteAll(source, "norm table"));
    EXPECT_EQ(RunCCaller({QStringLiteral("encrypt-file"), source, target, QStringLiteral("300")}), "1");
    EXPECT_EQ(Bytes(ReadAll(target)), RefFileCipher("norm table", 300, kDefaultFileKeyMultiplier,
                                                    kDefaultFileKeyAddend, false));
    EXPECT_EQ(RunCCaller({QStringLiteral("encrypt-file"), dir.filePath(QStringLiteral("none")), target,
                          QStringLiteral("300")}),
              "0");
}

}  // namespace
}  // namespace qv::sealbox::test
