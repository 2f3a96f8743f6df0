// Prints a port on 127.0.0.1 that nothing listens on, as the system hands it out: a port picked
// at random may be in the range the system gives to outgoing connections, and so be taken.
'use strict';
const net = require('node:net');

const server = net.createServer();
server.listen(0, '127.0.0.1', () => {
  console.log(server.address().port);
  server.close();
});
