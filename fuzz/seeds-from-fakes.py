#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/NAME/ from the
replies of a running demo server (tests/fakes/server-app, the demo fleet,
sign-in and user management), so the seeds are what the fakes really send:

    build/tests/fakes/FakeVendorServer --dir /tmp/demo &
    fuzz/seeds-from-fakes.py /tmp/demo/server.env

Targets whose input is no server reply (module, Modbus and boot replies,
firmware files, stored values) get a few inputs of the formats' own layout.
Existing files of the same name are replaced; others (kept findings) stay.
"""
import json
import os
import ssl
import struct
import sys
import urllib.parse
import urllib.request

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def env(path):
    values = {}
    for line in open(path):
        if "=" in line:
            key, value = line.strip().split("=", 1)
            values[key] = value
    return values


def seed(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode())


def words(values):
    return b"".join(struct.pack("<H", v & 0xFFFF) for v in values)


def main():
    settings = env(sys.argv[1])
    root = "https://127.0.0.1:%s" % settings["PORT"]
    api = root + "/api/v1/TServerMethods1"
    tls = ssl.create_default_context(cafile=settings["CA_FILE"])

    def get(url, headers=None, data=None, method=None):
        request = urllib.request.Request(url, data=data, headers=headers or {}, method=method)
        try:
            with urllib.request.urlopen(request, context=tls) as reply:
                return reply.read()
        except urllib.error.HTTPError as refusal:
            return refusal.read()

    listing = get(api + "/Devices/DESKTOP")
    seed("fuzz_GensetEntry", "demo-list-first", json.loads(listing)[0])
    entries = json.loads(listing)
    lists_by_count = {}
    for number, entry in enumerate(entries):
        seed("fuzz_GensetEntry", "demo-%02d" % number, entry)
        genset = entry.split(":")[0]
        data = get(api + "/DeviceData/" + genset)
        seed("fuzz_DeviceDataReply", "demo-" + genset, data)
        block = json.loads(data)
        seed("fuzz_RegisterBlocks", "demo-" + genset, words(block.get("Device_Data", [])))
        seed("fuzz_RegisterBlocks", "demo-version-" + genset, words(block.get("Controller_Version", [])))
        seed("fuzz_HistoryReply", "demo-" + genset, get(api + "/NotificationsList/%s/5000/1/DESKTOP" % genset))
        lists = {}
        for pick, name in enumerate(["GENSET_PARAMS", "GENSET_PARAMS_MAX", "GENSET_PARAMS_MIN"]):
            body = get(api + "/Parameters/%s/%s" % (genset, name))
            seed("fuzz_ParamListReply", "demo-%s-%s" % (genset, name), bytes([pick]) + body)
            lists[name] = json.loads(body).get(name, [])
        lists_by_count.setdefault(len(lists["GENSET_PARAMS"]), lists)

    # The lists of each count the fleet has, into every model frame variant.
    counts = [54, 55, 71, 75, 80, 95, 98, 99, 116, 120, 123]
    for count, lists in sorted(lists_by_count.items()):
        if count not in counts:
            continue
        body = words(lists["GENSET_PARAMS"]) + words(lists["GENSET_PARAMS_MAX"]) + words(lists["GENSET_PARAMS_MIN"])
        for variant in range(11):
            seed("fuzz_ParamListIntoModelFrame", "demo-%d-variant-%02d" % (count, variant),
                 bytes([variant, counts.index(count)]) + body)

    # Program files as the frames write them: version header (AA AA, product,
    # firmware word 0x3472) or plain header (product, serial), then values.
    variants = [(1, True), (1, False), (12, True), (12, False), (5, False), (13, True), (13, False),
                (10, False), (9, False), (15, False), (302, False)]
    frame_products = [1, 5, 9, 10, 12, 13, 15, 302]
    for variant, (product, valid) in enumerate(variants):
        lists = lists_by_count.get(123) or next(iter(lists_by_count.values()))
        values = lists["GENSET_PARAMS"]
        head = [0xAAAA, product, 0x3472] if valid else [product, 0]
        seed("fuzz_ProgramFileIntoModelFrame", "variant-%02d" % variant, bytes([variant]) + words(head + values))
        version = [810, 0, 0x3472, 0, 1041, 0, 0, 0, 0, 0, 0, 12345 if valid else 0, 0]
        seed("fuzz_ProgramFile", "variant-%02d" % variant,
             bytes([frame_products.index(product), len(values), 2 * len(version)]) + words(version)
             + words(head + values))

    # Sign-in, the device credentials, the user tables of both modes.
    form = urllib.parse.urlencode({"client_id": "demo-client", "username": "admin@example.com",
                                   "password": "demo1234", "grant_type": "password",
                                   "connection": "vesk-iot-database", "scope": "openid offline_access",
                                   "device": "fuzz"}).encode()
    signed = get(root + "/oauth/ro", data=form)
    seed("fuzz_IdentityProviderReplies", "sign-in", b"\x01" + signed)
    wrong = form.replace(b"demo1234", b"wrong")
    seed("fuzz_IdentityProviderReplies", "wrong-password", b"\x80\x64" + get(root + "/oauth/ro", data=wrong))
    credentials = get(root + "/api/v2/device-credentials?client_id=demo-client&type=refresh_token",
                      {"Authorization": "Bearer demo-device-credentials-token"})
    seed("fuzz_IdentityProviderReplies", "device-credentials", b"\x00" + credentials)
    token = json.loads(signed)["id_token"]
    claims = token.split(".")[1]
    claims += "=" * (-len(claims) % 4)
    import base64
    seed("fuzz_JWTSession", "demo-admin-claims", b"\x00" + base64.urlsafe_b64decode(claims))
    seed("fuzz_JWTSession", "demo-admin-token", b"\xf0" + token.encode())
    management = {"Authorization": "Bearer demo-management-token"}
    query = urllib.parse.urlencode({"q": "app_metadata.company_id:1", "search_engine": "v3"})
    seed("fuzz_UserTables", "cloud-users", b"\x00" + get(root + "/api/v2/users?" + query, management))
    seed("fuzz_UserTables", "cloud-user", b"\x00" + get(root + "/api/v2/users/demo%7C2", management))
    seed("fuzz_UserTables", "cloud-refusal", b"\x80" + get(root + "/api/v2/users/nobody", management))
    bearer = {"Authorization": "Bearer " + token}
    seed("fuzz_UserTables", "local-users", b"\x01" + get(api + "/LocalUsers", bearer))
    seed("fuzz_UserTables", "local-user", b"\x01" + get(api + "/LocalUsers/2", bearer))

    # The INI files the program reads at start, as it writes them.
    seed("fuzz_IniValues", "program",
         "[SERVER_CONFIG]\nUSE_VESK_SERVER=1\nSERVER_ADDRESS=127.0.0.1\nSERVER_PORT=%s\nSERVER_DEVICE_PORT=%s\n"
         "[CONFIG]\nSTAY_LOGGED=1\nLAST_EMAIL=Zm9v\nREFRESH_TOKEN=YmFy\n"
         "[Gauges_LumoRae]\nGauge1=2\nGauge2=5\nGauge3=8\n" % (settings["PORT"], settings["DEVICE_PORT"]))
    template = os.path.join(os.path.dirname(ROOT), "..", "desktop", "resources", "calvor-settings.template.ini")
    seed("fuzz_IniValues", "site", open(template, "rb").read())

    # Layouts of their own: firmware files, module and boot replies.
    image = b"\x11" * 23
    for block in (1, 2):
        image += b"\xbb" + struct.pack("<H", block) + b"\0" * 4 + struct.pack("<I", 32) + b"\0" * 6 + bytes([block]) * 32
    for target in ("fuzz_FirmwareImage", "fuzz_FirmwareFile"):
        seed(target, "two-blocks", image)
        seed(target, "cut-short", image[:-5])
    seed("fuzz_BootProtocol", "replies", bytes([4]) + b"\x55\xaa\x01\x00" + bytes([2]) + b"\x06\x06")
    seed("fuzz_ModuleReplies", "pieces", bytes([6]) + b"\x7e\x01\x02\x03\x04\x7e" + bytes([3]) + b"\x00\x01\x02")
    seed("fuzz_ModbusReplies", "read-holding", bytes([0, 1, 2]) + b"\x01\x03\x04\x00\x01\x00\x02\x2a\x32")
    seed("fuzz_StoredValueCipher", "value", bytes([8]) + b"machine1" + b"refresh-token-value")


if __name__ == "__main__":
    main()
