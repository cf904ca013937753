// The INI values read at start: any bytes as the site settings file and as
// the program's INI file. The site settings are loaded as the program loads
// them; of the program's file every key of every section is read the ways
// the program reads its keys (text, integer, Boolean), and every text is
// deciphered as a stored sign-in value.
#include "FuzzInput.h"
#include "uAppSettings.h"
#include "uIniValues.h"
#include "uStoredValueCipher.h"

#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzApplication();
    const QString path = FuzzFile(data, size, QStringLiteral("fuzz.ini"));
    if (path.isEmpty())
        return 0;
    (void)TAppSettings::Load(path);
    QSettings ini(path, QSettings::IniFormat);
    QStringList groups = ini.childGroups();
    groups.prepend(QString());
    for (const QString &group : groups) {
        if (!group.isEmpty())
            ini.beginGroup(group);
        for (const QString &key : ini.childKeys()) {
            const QString text = IniValues::ReadString(ini, key);
            (void)IniValues::ReadInteger(ini, key, 7);
            (void)IniValues::ReadBool(ini, key, true);
            try {
                (void)StoredValueCipher::DecryptStoredValue(text.toLatin1(), QByteArrayLiteral("fuzz-machine-id"));
            } catch (const StoredValueCipher::ECipherError &) {
                // No Blowfish in this OpenSSL.
            }
        }
        if (!group.isEmpty())
            ini.endGroup();
    }
    return 0;
}
