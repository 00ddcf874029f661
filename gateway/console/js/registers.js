// The list of registers and the chosen register's identity, state, shift and fiscal drive.
import { get, registerPath } from './api.js';
import { cell, definitionList, element, localTime, problemText, replaceChildren } from './dom.js';
import { refusalText } from './words.js';

function answers(register) {
  const value = register.answers ?? register.reachable ?? register.online;
  if (value === undefined)
    return element('span', {}, 'unknown');
  return value ? element('span', { className: 'yes' }, 'yes') : element('span', { className: 'no' }, 'no');
}

export async function showRegisters(chosenId, onChoose) {
  const body = document.querySelector('#registers tbody');
  const problem = document.getElementById('registers-problem');
  try {
    const { data } = await get('/v1/registers');
    const registers = Array.isArray(data) ? data : (data && data.registers) || [];
    replaceChildren(body, registers.map((register) => {
      const id = String(register.id);
      const row = element('tr', { className: id === chosenId ? 'chosen' : '' },
        element('th', { scope: 'row' }, id),
        cell('Address', {}, register.address ?? '—'),
        cell('Answers', {}, answers(register)),
        cell('', { className: 'choose' }, element('button', { type: 'button', 'aria-label': `Show register ${id}`, onclick: () => onChoose(id) }, 'Show')));
      return row;
    }));
    problem.textContent = registers.length ? '' : 'The service serves no register.';
    return registers.map((register) => String(register.id));
  } catch (error) {
    problem.textContent = `The registers could not be read: ${problemText(error)}`;
    return [];
  }
}

// The members worth a line of their own, by the call that reports them; everything else is
// under "Everything the register reported".
const shiftStates = { 0: 'closed', 1: 'open', 2: 'open, over 24 hours' };
const facts = {
  identity: [
    ['Serial number', 'info.output.data.serial'],
    ['Firmware', 'info.output.data.version'],
    ['FFD version', 'info.output.data.ffd_version'],
    ['Address', 'address'],
  ],
  state: [
    ['Shift', 'fdstate.output.data.fd_shift_state', (v) => shiftStates[v] ?? v],
    ['Shift number', 'fdstate.output.data.shift_id'],
    ['Organisation', 'state.output.data.company_name'],
    ['Taxpayer number', 'state.output.data.company_inn'],
    ['Registration number', 'state.output.data.regnum'],
    ['Place of sale', 'state.output.data.sale_address'],
    ['Register clock', 'state.output.data.date_time', localTime],
  ],
  drive: [
    ['Serial number', 'fdstate.output.data.fd_serial'],
    ['Phase', 'fdstate.output.data.fd_phase'],
    ['Last document', 'fdstate.output.data.fd_last_doc'],
    ['Its date', 'fdstate.output.data.fd_last_date', localTime],
    ['Waiting for transfer', 'fdstate.output.data.fd_waiting'],
    ['Registrations left', 'fdstate.output.data.fd_reg_left'],
  ],
};
const callOf = { identity: 'info', state: 'state', drive: 'fdstate' };

function at(data, path) {
  return path.split('.').reduce((value, key) => (value && typeof value === 'object' ? value[key] : undefined), data);
}

// A call that did not succeed says so in place of its facts.
function factsOf(data, group) {
  const call = data[callOf[group]];
  const lines = [];
  if (call && Number(call.result) !== 0)
    lines.push(['Not read', `result ${call.result}: ${call.message}`]);
  else if (call && call.refusal)
    lines.push(['Refused', refusalText(call)]);
  for (const [label, path, shown = (v) => v] of facts[group]) {
    const value = at(data, path);
    if (value !== undefined)
      lines.push([label, shown(value)]);
  }
  return lines;
}

export async function showRegister(id) {
  document.getElementById('register-title').textContent = `Register ${id}`;
  const raw = document.getElementById('register-raw');
  let groups = { identity: [], state: [], drive: [] };
  try {
    const { data } = await get(registerPath(id));
    groups = { identity: factsOf(data, 'identity'), state: factsOf(data, 'state'), drive: factsOf(data, 'drive') };
    groups.identity.push(['Answers', data.answers]);
    raw.textContent = JSON.stringify(data, null, 2);
  } catch (error) {
    groups.state.push(['Problem', problemText(error)]);
    raw.textContent = '';
  }
  definitionList(document.getElementById('identity'), groups.identity);
  definitionList(document.getElementById('state'), groups.state);
  definitionList(document.getElementById('drive'), groups.drive);
}
