# A standard Modbus ASCII slave (pymodbus) on a serial line, for checking the
# program's frames against an implementation of its own: holding registers
# 0..FFFFh, register 160Bh holding 150.
#   modbus_ascii_slave.py PORT UNIT
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusAsciiFramer

port, unit = sys.argv[1], int(sys.argv[2])
block = ModbusSequentialDataBlock(0, [0] * 0x10001)
store = ModbusSlaveContext(hr=block, zero_mode=True)
store.setValues(3, 0x160B, [150])
StartSerialServer(context=ModbusServerContext(slaves={unit: store}, single=False),
                  framer=ModbusAsciiFramer, port=port, baudrate=9600)
