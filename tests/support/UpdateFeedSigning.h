#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <openssl/evp.h>
#include <zip.h>

#include <utility>

// An Ed25519 key pair made for one test run, which signs update feeds as a release would.
class TestUpdateKeyPair final
{
public:
    TestUpdateKeyPair()
    {
        EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &m_key);
        EVP_PKEY_CTX_free(context);
    }
    ~TestUpdateKeyPair() { EVP_PKEY_free(m_key); }
    TestUpdateKeyPair(const TestUpdateKeyPair &) = delete;
    TestUpdateKeyPair &operator=(const TestUpdateKeyPair &) = delete;

    // The raw 32-byte public key.
    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        std::size_t length = 32;
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char *>(raw.data()), &length);
        return raw;
    }
    // The raw 64-byte signature of `message`.
    QByteArray sign(const QByteArray &message) const
    {
        QByteArray signature(64, '\0');
        std::size_t length = 64;
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), std::size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY *m_key = nullptr;
};

// One file of an update archive: its name, contents and Unix mode (0100755 for an executable).
struct TestArchiveEntry
{
    QByteArray name;
    QByteArray contents;
    unsigned mode = 0100644;
};

// A zip archive of `entries`, made at `path` and returned as its bytes.
inline QByteArray makeTestUpdateArchive(const QString &path, const QList<TestArchiveEntry> &entries)
{
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const TestArchiveEntry &entry : entries) {
        zip_source_t *source =
            zip_source_buffer(archive, entry.contents.constData(), zip_uint64_t(entry.contents.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_OVERWRITE);
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(entry.mode) << 16);
    }
    zip_close(archive);
    QFile file(path);
    (void)file.open(QIODevice::ReadOnly);
    return file.readAll();
}
