#!/usr/bin/python3
"""A local FTP server for the order upload tests: one account, bound to 127.0.0.1.

usage: ftp_server.py ROOT USER PASSWORD PORTFILE [--cut-after BYTES] [--mute-on-store]

The chosen port is written to PORTFILE once the server listens. --cut-after closes every upload's
data connection once that many bytes have arrived and keeps only those, as a dropped line
would. --mute-on-store takes the data connection of an upload and never answers the STOR
command, as a hung server would.
"""

import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, portfile = sys.argv[1:5]
    rest = sys.argv[5:]
    cut = None
    mute = False
    while rest:
        if rest[0] == "--cut-after":
            cut = int(rest[1])
            rest = rest[2:]
        elif rest[0] == "--mute-on-store":
            mute = True
            rest = rest[1:]
        else:
            sys.exit("unknown option " + rest[0])

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    if mute:
        class Mute(FTPHandler):
            def ftp_STOR(self, file, mode="w"):
                pass
        handler = Mute
    dtp = DTPHandler
    if cut is not None:
        class Cutting(dtp):
            def handle_read(self):
                super().handle_read()
                if self.tot_bytes_received >= cut:
                    # The line drops: what arrived after the cut never reaches the file.
                    self.file_obj.flush()
                    self.file_obj.truncate(cut)
                    self.close()
            handle_read_event = handle_read
        dtp = Cutting
    handler.dtp_handler = dtp
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    with open(portfile + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(portfile + ".tmp", portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
