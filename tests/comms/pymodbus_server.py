"""A pymodbus RTU server for tst_pymodbusserver: slave 1 on the given port,
holding registers 0..199 holding 3 x their number."""

import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusRtuFramer

block = ModbusSequentialDataBlock(0, [3 * i for i in range(200)])
slave = ModbusSlaveContext(hr=block, zero_mode=True)
StartSerialServer(context=ModbusServerContext(slaves={1: slave}, single=False),
                  framer=ModbusRtuFramer, port=sys.argv[1], baudrate=38400, stopbits=2)
