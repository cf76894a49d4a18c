// Debian's Firefox ESR, driven through its own Marionette protocol on loopback (playwright-core
// drives only a Firefox of its own build): a page to open, scripts to run in it, keys to press as
// a keyboard would (trusted events), a reload. The protocol is JSON messages, each sent as
// "LENGTH:" and the message; a command is [0, id, name, parameters], its answer [1, id, error,
// result].
//
// FIREFOX: the browser (default: firefox-esr on PATH).
import {spawn} from 'node:child_process';
import fs from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

// The WebDriver key codes of the keys the tests press that type no character.
const keyCodes = {Escape: '\uE00C', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
                  ArrowDown: '\uE015', Enter: '\uE007', Space: ' '};

async function until(condition, what, seconds = 60) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    const value = await condition();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`waited ${seconds} s for ${what}`);
}

export async function launchFirefox() {
  const profile = await fs.mkdtemp(path.join(os.tmpdir(), 'vemla-firefox-'));
  // Port 0: Firefox takes a free one and names it in the profile's MarionetteActivePort.
  await fs.writeFile(path.join(profile, 'user.js'), 'user_pref("marionette.port", 0);\n');
  const firefox = spawn(process.env.FIREFOX || 'firefox-esr',
                        ['--headless', '--marionette', '--no-remote', '--profile', profile],
                        {stdio: 'ignore'});
  const port = await until(async () => {
    try {
      return Number(await fs.readFile(path.join(profile, 'MarionetteActivePort'), 'utf8'));
    } catch {
      return 0;
    }
  }, 'Firefox to open its Marionette port');

  const socket = net.connect(port, '127.0.0.1');
  let received = Buffer.alloc(0);
  const answers = [];
  socket.on('data', (data) => {
    received = Buffer.concat([received, data]);
    for (let colon; (colon = received.indexOf(':')) >= 0;) {
      const length = Number(received.subarray(0, colon).toString());
      if (received.length < colon + 1 + length) return;
      const message = JSON.parse(received.subarray(colon + 1, colon + 1 + length).toString());
      received = received.subarray(colon + 1 + length);
      answers.shift()(message);
    }
  });
  const answer = () => new Promise((resolve) => answers.push(resolve));
  await answer();  // the greeting
  let id = 0;
  async function command(name, parameters = {}) {
    const reply = answer();
    const text = JSON.stringify([0, ++id, name, parameters]);
    socket.write(`${Buffer.byteLength(text)}:${text}`);
    const [, , error, result] = await reply;
    if (error) throw new Error(`Firefox: ${name}: ${error.error}: ${error.message}`);
    return result;
  }
  await command('WebDriver:NewSession', {});

  // Runs fn(arg) in the page and gives its value (a promise's, once settled).
  const evaluate = async (fn, arg) => (await command('WebDriver:ExecuteScript',
      {script: `return (${fn.toString()})(arguments[0]);`, args: [arg ?? null]})).value;
  return {
    evaluate,
    until,
    goto: (url) => command('WebDriver:Navigate', {url}),
    reload: () => command('WebDriver:Refresh'),
    async press(keys) {
      const actions = keys.flatMap((key) => {
        const value = keyCodes[key] ?? key;
        return [{type: 'keyDown', value}, {type: 'keyUp', value}];
      });
      await command('WebDriver:PerformActions',
                    {actions: [{type: 'key', id: 'keyboard', actions}]});
    },
    async close() {
      await command('WebDriver:DeleteSession').catch(() => {});
      socket.destroy();
      firefox.kill();
      await new Promise((resolve) => firefox.exitCode !== null ? resolve() : firefox.on('exit', resolve));
      await fs.rm(profile, {recursive: true, force: true});
    },
  };
}
