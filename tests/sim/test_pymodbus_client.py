"""orvanta-sim checked by an independent Modbus master (Debian's pymodbus).

Function 3, 8 (echo) and 16 replies and the exception replies must be what
the Modbus standard prescribes, as pymodbus decodes them; a frame for an
address the simulator does not play gets no answer; a broadcast write
(address 0) is carried out by every drive without a reply.
"""

import os
import subprocess
import unittest

from pymodbus.client import ModbusSerialClient
from pymodbus.diag_message import ReturnQueryDataRequest, ReturnQueryDataResponse
from pymodbus.pdu import ExceptionResponse
from pymodbus.transaction import ModbusRtuFramer

BIN_DIR = os.environ.get("DRAVIX_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build", "bin"))
SIM = os.path.join(BIN_DIR, "orvanta-sim")


class PymodbusAgainstSimulator(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = subprocess.Popen([SIM, "--no-pace", "--address", "1", "--address", "5"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.port = cls.sim.stdout.readline().strip()
        if not cls.port:
            cls.sim.kill()
            raise RuntimeError("orvanta-sim printed no port path")
        # pymodbus 3.0 reads nothing with a time-out below 1 s.
        cls.client = ModbusSerialClient(port=cls.port, framer=ModbusRtuFramer, baudrate=38400,
                                        stopbits=2, timeout=1, retries=0)
        if not cls.client.connect():
            cls.sim.kill()
            raise RuntimeError("pymodbus cannot open " + cls.port)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.sim.terminate()
        # SIGTERM ends it cleanly.
        assert cls.sim.wait(timeout=5) == 0

    def assertException(self, response, function, code):
        self.assertIsInstance(response, ExceptionResponse)
        self.assertEqual(response.original_code, function)
        self.assertEqual(response.function_code, function | 0x80)
        self.assertEqual(response.exception_code, code)

    def test_write_then_read_back(self):
        # Tags 201-204 are writable settings the drive's own emulation never
        # recomputes (tags 101 and 103 are, twice a second, which made this
        # flaky; tag 200 is read only, so a write covering it is refused).
        values = [1, 0x7FFF, 0x8000, 0xFFFF]
        written = self.client.write_registers(201, values, slave=5)
        self.assertFalse(written.isError())
        self.assertEqual((written.address, written.count), (201, len(values)))
        read = self.client.read_holding_registers(201, len(values), slave=5)
        self.assertFalse(read.isError())
        self.assertEqual(read.registers, values)

    def test_read_of_125_registers(self):
        read = self.client.read_holding_registers(0, 125, slave=1)
        self.assertFalse(read.isError())
        self.assertEqual(len(read.registers), 125)

    def test_echo(self):
        response = self.client.execute(ReturnQueryDataRequest(0xAA55, unit=1))
        self.assertIsInstance(response, ReturnQueryDataResponse)
        self.assertEqual(response.message, (0xAA55,))

    def test_unknown_function_is_exception_1(self):
        self.assertException(self.client.read_input_registers(0, 1, slave=1), 4, 1)
        self.assertException(self.client.read_coils(0, 8, slave=1), 1, 1)

    def test_address_outside_the_table_is_exception_2(self):
        self.assertException(self.client.read_holding_registers(60000, 1, slave=1), 3, 2)
        self.assertException(self.client.write_registers(60000, [1], slave=1), 16, 2)

    def test_write_of_a_read_only_tag_is_exception_2(self):
        self.assertException(self.client.write_registers(200, [1], slave=1), 16, 2)

    def test_bad_count_is_exception_3(self):
        self.assertException(self.client.read_holding_registers(0, 126, slave=1), 3, 3)
        self.assertException(self.client.read_holding_registers(0, 0, slave=1), 3, 3)
        self.assertException(self.client.write_registers(0, [0] * 124, slave=1), 16, 3)

    def test_broadcast_write_is_carried_out_without_a_reply(self):
        self.client.params.broadcast_enable = True
        try:
            self.client.write_registers(201, [7, 0x1234], slave=0)
        finally:
            self.client.params.broadcast_enable = False
        # pymodbus sends the next request at once after a broadcast, without
        # the line's silence: the slave still takes the two apart.
        for slave in (1, 5):
            read = self.client.read_holding_registers(201, 2, slave=slave)
            self.assertFalse(read.isError())
            self.assertEqual(read.registers, [7, 0x1234])

    def test_other_address_gets_no_answer(self):
        response = self.client.read_holding_registers(0, 1, slave=9)
        self.assertTrue(response.isError())
        self.assertNotIsInstance(response, ExceptionResponse)


if __name__ == "__main__":
    unittest.main()
