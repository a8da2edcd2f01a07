#!/usr/bin/env python3
"""Writes small image files of the names the firmware upgrade reads, into a
folder (default ./Firmware): valid Intel HEX with word addresses, made up
here from a fixed seed. They are for trying the upgrade against
`orvanta-sim --programming`; they are no firmware for a real drive.

    scripts/sample-firmware.py [FOLDER]
"""
import os
import random
import sys


def hex_file(path, start_word, count, seed):
    rng = random.Random(seed)
    lines = []
    word = start_word
    left = count
    while left > 0:
        n = min(32, left)
        record = bytes([n, (word >> 8) & 0xFF, word & 0xFF, 0]) + bytes(rng.randrange(256) for _ in range(n))
        lines.append(':' + record.hex().upper() + '%02X' % (-sum(record) & 0xFF))
        word += n // 2
        left -= n
    lines.append(':00000001FF')
    with open(path, 'w', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else 'Firmware'
    os.makedirs(folder, exist_ok=True)
    hex_file(os.path.join(folder, 'B90416.hex'), 0, 4096, 1)
    menus = [('e2output.hex', 0x0000), ('e2pg-output.hex', 0x0C00), ('e2sn-output.hex', 0x1800),
             ('e2mv-output.hex', 0x3000), ('e2Misc-output.hex', 0x6000)]
    for i, (name, start) in enumerate(menus):
        hex_file(os.path.join(folder, name), start, 512, 10 + i)


if __name__ == '__main__':
    main()
