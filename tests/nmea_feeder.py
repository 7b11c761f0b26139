#!/usr/bin/env python3
"""Serves a GPS receiver's NMEA sentences on a Unix socket, a fix a second
at one place, as a location service's NMEA source reads them.

Usage: nmea_feeder.py SOCKET LATITUDE LONGITUDE
"""
import functools
import os
import socket
import sys
import threading
import time


def sentence(body):
    checksum = functools.reduce(lambda a, b: a ^ b, body.encode(), 0)
    return "$%s*%02X\r\n" % (body, checksum)


def degrees_minutes(value, width):
    whole = int(abs(value))
    minutes = (abs(value) - whole) * 60
    return "%0*d%07.4f" % (width, whole, minutes)


def serve(connection, latitude, longitude):
    lat = degrees_minutes(latitude, 2) + ("N" if latitude >= 0 else "S")
    lon = degrees_minutes(longitude, 3) + ("E" if longitude >= 0 else "W")
    lat, lat_side = lat[:-1], lat[-1]
    lon, lon_side = lon[:-1], lon[-1]
    with connection:
        while True:
            now = time.gmtime()
            stamp = time.strftime("%H%M%S.00", now)
            date = time.strftime("%d%m%y", now)
            fix = sentence("GPGGA,%s,%s,%s,%s,%s,1,08,1.3,15.0,M,0.0,M,," % (stamp, lat, lat_side, lon, lon_side))
            fix += sentence("GPRMC,%s,A,%s,%s,%s,%s,0.0,0.0,%s,,,A" % (stamp, lat, lat_side, lon, lon_side, date))
            try:
                connection.sendall(fix.encode())
            except OSError:
                return
            time.sleep(1)


def main():
    path, latitude, longitude = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(8)
    while True:
        connection, _ = server.accept()
        threading.Thread(target=serve, args=(connection, latitude, longitude), daemon=True).start()


if __name__ == "__main__":
    main()
